#include <world/GameLua.h>

#include <lang/Debug.h>
#include <lua/LuaState.h>
#include <world/JointChange.h>
#include <world/PhysicsRanges.h>
#include <world/RenderObjectData.h>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// A distance joint of the frequency (Hz) and damping ratio between bodies of these masses (kg):
// a spring free to stretch, or a rigid rod of its rest length (metres) for a frequency of 0.
// The stiffness and damping are Box2D's, computed from the masses, which are known before the
// bodies exist.
struct Spring
{
	float stiffness = 0.0f;
	float damping = 0.0f;
	float minLength;
	float maxLength;

	Spring(float frequency, float dampingRatio, float length, float massA, float massB) :
		minLength(length),
		maxLength(length)
	{
		if (frequency <= 0.0f)
			return;
		const float mass = massA > 0.0f && massB > 0.0f ? massA * massB / (massA + massB) : (massA > 0.0f ? massA : massB);
		const float omega = 2.0f * b2_pi * frequency;
		stiffness = mass * omega * omega;
		damping = 2.0f * mass * dampingRatio * omega;
		minLength = 0.0f;
		maxLength = FLT_MAX;
	}
};

// Where a distance joint holds its ends for these poses of them: the local anchors, the world
// points they are at and the rest length, by anchor mode.
struct DistanceAnchors
{
	b2Vec2 localA = b2Vec2_zero;
	b2Vec2 localB = b2Vec2_zero;
	b2Vec2 worldA;
	b2Vec2 worldB;
	float length;

	DistanceAnchors(const JointDescription& joint, const b2Transform& poseA, const b2Transform& poseB) :
		worldA(poseA.p),
		worldB(poseB.p),
		length(b2Distance(poseA.p, poseB.p))
	{
		if (joint.coordType == 1)
		{
			// World points, made local by the body positions alone.
			localA = joint.anchor1 - poseA.p;
			localB = joint.anchor2 - poseB.p;
			worldA = joint.anchor1;
			worldB = joint.anchor2;
		}
		else if (joint.coordType == 2)
		{
			localA = joint.anchor1;
			localB = joint.anchor2;
			worldA = b2Mul(poseA, joint.anchor1);
			worldB = b2Mul(poseB, joint.anchor2);
		}
		else if (joint.coordType != 0)
		{
			length = 1.0f;
			return;
		}
		length = b2Distance(worldA, worldB);
	}
};

// The point a revolute, prismatic or weld joint holds its ends at, in world coordinates.
b2Vec2 jointAnchor(const JointDescription& joint, const b2Transform& poseA, const b2Transform& poseB)
{
	const b2Vec2 onA = b2Mul(poseA, joint.anchor1);
	return joint.type == JointDescription::WELD ? 0.5f * (onA + b2Mul(poseB, joint.anchor2)) : onA;
}

// Where a joint made with its ends at these poses holds each of them, in the end's own frame
// (metres), and the direction a slider carries its second end along, in the first end's frame
// (a unit vector; zero for other joints), as Box2D keeps them.
void heldAnchors(const JointDescription& joint, const b2Transform& poseA, const b2Transform& poseB, b2Vec2& onA, b2Vec2& onB, b2Vec2& axisOnA)
{
	axisOnA = b2Vec2_zero;
	if (joint.type == JointDescription::DISTANCE)
	{
		const DistanceAnchors anchors(joint, poseA, poseB);
		onA = anchors.localA;
		onB = anchors.localB;
		return;
	}
	const b2Vec2 anchor = jointAnchor(joint, poseA, poseB);
	onA = b2MulT(poseA, anchor);
	onB = b2MulT(poseB, anchor);
	if (joint.type == JointDescription::PRISMATIC)
	{
		axisOnA = b2MulT(poseA.q, joint.axis);
		axisOnA.Normalize();
	}
}

// One end of a joint as the joint checks judge it: the end's record, its pose (metres,
// radians), the point the joint holds it at in its own frame (metres), on a slider's first end
// the slider's direction in that frame (a unit vector, else zero), and its mass (kg, 0 for a
// static end).
struct JointEnd
{
	const GameLua::RenderObjectData& record;
	b2Transform pose;
	b2Vec2 held;
	b2Vec2 axis;
	float mass;
};

// Why Box2D could not hold the joint between these ends, or nothing: a weld, revolute or prismatic
// joint that holds a moving end too far from its centre of mass, in metres or, for a weld or
// slider, in radii of gyration of an end that turns. A prismatic joint carries the second end's
// anchor away from the first end along its axis, as far as its limit lets it.
std::string leverFault(const JointDescription& joint, const JointEnd& first, const JointEnd& second)
{
	if (joint.type == JointDescription::DISTANCE)
		return std::string();
	const float slide = joint.type == JointDescription::PRISMATIC && joint.limit ? std::max(std::fabs(joint.lowerLimit), std::fabs(joint.upperLimit)) : 0.0f;
	struct Lever
	{
		const JointEnd& end;
		float slide;
	};
	for (const Lever& lever : {Lever{first, slide}, Lever{second, 0.0f}})
	{
		const JointEnd& end = lever.end;
		if (end.mass <= 0.0f)
			continue;
		// Both points are fixed in the end's own frame, so no move or turn of the end changes this.
		const float length = b2Distance(end.held, end.record.massCentre) + lever.slide;
		if (!PhysicsRanges::LEVER.holds(length))
			return PhysicsRanges::LEVER.fault(length);
		if (joint.type == JointDescription::REVOLUTE || end.record.centralInertia <= 0.0f)
			continue;
		const float radii = length / std::sqrt(end.record.centralInertia / end.mass);
		if (!PhysicsRanges::LEVER_RATIO.holds(radii))
			return PhysicsRanges::LEVER_RATIO.fault(radii);
	}
	return std::string();
}

// Why a distance joint's spring between these ends would have a stiffness or damping outside its
// row, or nothing.
std::string springFault(const JointDescription& joint, const JointEnd& first, const JointEnd& second)
{
	if (joint.type != JointDescription::DISTANCE)
		return std::string();
	const Spring spring(joint.frequency, joint.dampingRatio, 0.0f, first.mass, second.mass);
	if (!PhysicsRanges::SPRING_STIFFNESS.holds(spring.stiffness))
		return PhysicsRanges::SPRING_STIFFNESS.fault(spring.stiffness);
	return PhysicsRanges::SPRING_DAMPING.holds(spring.damping) ? std::string() : PhysicsRanges::SPRING_DAMPING.fault(spring.damping);
}

// Why the end's place or the point the joint holds it at, both in the world, lies beyond the
// world's extent, or nothing.
std::string placeFault(const b2Vec2& place, const b2Vec2& held)
{
	if (!PhysicsRanges::END_PLACE.holds(place))
		return PhysicsRanges::END_PLACE.fault(place);
	return PhysicsRanges::HELD_POINT.holds(held) ? std::string() : PhysicsRanges::HELD_POINT.fault(held);
}

// Why the joint reaches beyond the world's extent, or nothing: an end, or the point the joint
// holds it at, lies beyond; or, for a slider whose limit is on, would lie beyond at either bound
// of the limit, were a moving end carried there from the other end held still, which the solver
// does within a step whatever the distance.
std::string extentFault(const JointDescription& joint, const JointEnd& first, const JointEnd& second)
{
	for (const JointEnd* end : {&first, &second})
	{
		const std::string fault = placeFault(end->pose.p, b2Mul(end->pose, end->held));
		if (!fault.empty())
			return fault;
	}
	if (joint.type != JointDescription::PRISMATIC || !joint.limit)
		return std::string();
	// The second end's anchor lies the slide along the axis from the first end's; a moving end
	// keeps its angle to the other, so its centre keeps its place about its anchor.
	const b2Vec2 axis = b2Mul(first.pose.q, first.axis);
	const b2Vec2 anchorOnFirst = b2Mul(first.pose, first.held);
	const b2Vec2 anchorOnSecond = b2Mul(second.pose, second.held);
	const struct
	{
		const char* name;
		float slide;
	} bounds[] = {{"lower", joint.lowerLimit}, {"upper", joint.upperLimit}};
	for (const auto& bound : bounds)
	{
		const struct
		{
			const JointEnd& end;
			b2Vec2 anchor;
			b2Vec2 anchorNow;
		} carried[] = {{second, anchorOnFirst + bound.slide * axis, anchorOnSecond}, {first, anchorOnSecond - bound.slide * axis, anchorOnFirst}};
		for (const auto& end : carried)
		{
			if (end.end.mass <= 0.0f)
				continue;
			const std::string fault = placeFault(end.anchor + (end.end.pose.p - end.anchorNow), end.anchor);
			if (!fault.empty())
				return std::string("at its ") + bound.name + " limit, " + fault;
		}
	}
	return std::string();
}

// Why the solver of a weld, revolute or prismatic joint could not invert its matrix of the ends'
// inverse masses and turning inertias, or nothing: the least its determinant can be for the
// joint's type, whatever the levers, lies below its row. A distance joint inverts a single
// number of them, which no mass within the mass rows takes beyond the float range.
std::string determinantFault(const JointDescription& joint, const JointEnd& first, const JointEnd& second)
{
	if (joint.type == JointDescription::DISTANCE)
		return std::string();
	// The sums of the ends' inverse masses (1/kg) and inverse turning inertias (1/(kg m^2)); a
	// static end adds neither, an end of no turning inertia no turning.
	double mass = 0.0;
	double turning = 0.0;
	std::string ends;
	for (const JointEnd* end : {&first, &second})
	{
		ends += std::string(ends.empty() ? "" : "; ") + end->record.name.c_str() + ": ";
		if (end->mass <= 0.0f)
		{
			ends += "static";
			continue;
		}
		char numbers[64];
		std::snprintf(numbers, sizeof numbers, "%g kg, %g kg m^2", end->mass, end->record.centralInertia);
		ends += numbers;
		mass += 1.0 / end->mass;
		if (end->record.centralInertia > 0.0f)
			turning += 1.0 / end->record.centralInertia;
	}
	// No step solves a joint between two static ends.
	if (mass == 0.0)
		return std::string();
	// Where neither end turns, Box2D leaves the turning out (a weld) or counts it as 1 (a slider).
	const double angular = turning > 0.0 ? turning : 1.0;
	double determinant = mass * mass;
	if (joint.type == JointDescription::WELD)
		determinant = mass * mass * angular;
	else if (joint.type == JointDescription::PRISMATIC)
		// Against its limit a slider also holds the slide, as a weld holds it.
		determinant = joint.limit ? std::min(mass * angular, mass * mass * angular) : mass * angular;
	const float value = static_cast<float>(determinant);
	if (PhysicsRanges::JOINT_DETERMINANT.holds(value))
		return std::string();
	return PhysicsRanges::JOINT_DETERMINANT.fault(value) + " (" + ends + ")";
}

// Why Box2D could not hold the joint between these ends, or nothing.
std::string holdFault(const JointDescription& joint, const JointEnd& first, const JointEnd& second)
{
	std::string fault = extentFault(joint, first, second);
	if (fault.empty())
		fault = leverFault(joint, first, second);
	if (fault.empty())
		fault = determinantFault(joint, first, second);
	if (fault.empty())
		fault = springFault(joint, first, second);
	return fault;
}

// The motor and limit of a revolute or prismatic joint's definition, whose bounds are angles or
// translations and whose motor limit a torque or a force; then the joint made of it.
template <class Def>
b2Joint* makeMotorJoint(b2World& world, Def& def, const JointDescription& joint, float Def::*maxMotor, float Def::*lower, float Def::*upper)
{
	def.enableMotor = joint.motor;
	def.motorSpeed = joint.motorSpeed;
	def.*maxMotor = joint.maxTorque;
	def.enableLimit = joint.limit;
	def.*lower = joint.lowerLimit;
	def.*upper = joint.upperLimit;
	def.collideConnected = joint.collideConnected;
	return world.CreateJoint(&def);
}

b2Joint* makeJoint(b2World& world, const JointDescription& joint, b2Body* bodyA, b2Body* bodyB)
{
	switch (joint.type)
	{
	case JointDescription::REVOLUTE:
	{
		b2RevoluteJointDef def;
		def.Initialize(bodyA, bodyB, jointAnchor(joint, bodyA->GetTransform(), bodyB->GetTransform()));
		return makeMotorJoint(world, def, joint, &b2RevoluteJointDef::maxMotorTorque, &b2RevoluteJointDef::lowerAngle, &b2RevoluteJointDef::upperAngle);
	}
	case JointDescription::PRISMATIC:
	{
		b2PrismaticJointDef def;
		def.Initialize(bodyA, bodyB, jointAnchor(joint, bodyA->GetTransform(), bodyB->GetTransform()), joint.axis);
		return makeMotorJoint(world, def, joint, &b2PrismaticJointDef::maxMotorForce, &b2PrismaticJointDef::lowerTranslation, &b2PrismaticJointDef::upperTranslation);
	}
	case JointDescription::WELD:
	{
		b2WeldJointDef def;
		def.Initialize(bodyA, bodyB, jointAnchor(joint, bodyA->GetTransform(), bodyB->GetTransform()));
		def.collideConnected = joint.collideConnected;
		return world.CreateJoint(&def);
	}
	default:
	{
		const DistanceAnchors anchors(joint, bodyA->GetTransform(), bodyB->GetTransform());
		const Spring spring(joint.frequency, joint.dampingRatio, anchors.length, bodyA->GetMass(), bodyB->GetMass());
		b2DistanceJointDef def;
		def.bodyA = bodyA;
		def.bodyB = bodyB;
		def.collideConnected = joint.collideConnected;
		def.localAnchorA = anchors.localA;
		def.localAnchorB = anchors.localB;
		def.length = anchors.length;
		def.stiffness = spring.stiffness;
		def.damping = spring.damping;
		def.minLength = spring.minLength;
		def.maxLength = spring.maxLength;
		return world.CreateJoint(&def);
	}
	}
}

// Gives a revolute or prismatic joint the motor and limit changes asked of it; inForce is its
// description with them made. setMaxMotor sets its motor's torque or force.
template <class Joint>
void applyMotorChange(Joint& joint, const JointChange& change, const JointDescription& inForce, void (Joint::*setMaxMotor)(float))
{
	if (change.motor)
		joint.EnableMotor(*change.motor);
	if (change.motorSpeed)
		joint.SetMotorSpeed(*change.motorSpeed);
	if (change.maxTorque)
		(joint.*setMaxMotor)(*change.maxTorque);
	if (change.limit)
		joint.EnableLimit(*change.limit);
	// Box2D takes no reversed bounds, which a revolute joint keeps only while its limit is off:
	// its bounds in force reach Box2D once they are in order again.
	if (change.changesLimits() && inForce.lowerLimit <= inForce.upperLimit)
		joint.SetLimits(inForce.lowerLimit, inForce.upperLimit);
}

// Gives a joint the changes asked of it; inForce is its description with them made.
void applyChange(b2Joint& joint, const JointChange& change, const JointDescription& inForce)
{
	switch (joint.GetType())
	{
	case e_distanceJoint:
	{
		if (!change.changesSpring())
			return;
		b2DistanceJoint& distance = static_cast<b2DistanceJoint&>(joint);
		const Spring spring(inForce.frequency, inForce.dampingRatio, distance.GetLength(), joint.GetBodyA()->GetMass(), joint.GetBodyB()->GetMass());
		distance.SetStiffness(spring.stiffness);
		distance.SetDamping(spring.damping);
		// Minimum first: Box2D keeps the minimum at or below the maximum in force.
		distance.SetMinLength(spring.minLength);
		distance.SetMaxLength(spring.maxLength);
		return;
	}
	case e_revoluteJoint:
		applyMotorChange(static_cast<b2RevoluteJoint&>(joint), change, inForce, &b2RevoluteJoint::SetMaxMotorTorque);
		return;
	case e_prismaticJoint:
		applyMotorChange(static_cast<b2PrismaticJoint&>(joint), change, inForce, &b2PrismaticJoint::SetMaxMotorForce);
		return;
	default:
		return;
	}
}

// A revolute or prismatic joint whose motor has reached the limit it drives toward turns round;
// position reads its angle or translation.
template <class Joint>
void turnAtLimit(Joint& joint, float (Joint::*position)() const)
{
	if (!joint.IsLimitEnabled() || !joint.IsMotorEnabled())
		return;
	const float speed = joint.GetMotorSpeed();
	const float at = (joint.*position)();
	if ((speed > 0.0f && at >= joint.GetUpperLimit()) || (speed < 0.0f && at <= joint.GetLowerLimit()))
		joint.SetMotorSpeed(-speed);
}

void checkLimits(b2Joint& joint)
{
	if (joint.GetType() == e_revoluteJoint)
		turnAtLimit(static_cast<b2RevoluteJoint&>(joint), &b2RevoluteJoint::GetJointAngle);
	else if (joint.GetType() == e_prismaticJoint)
		turnAtLimit(static_cast<b2PrismaticJoint&>(joint), &b2PrismaticJoint::GetJointTranslation);
}

} // namespace

lua::LuaTable GameLua::jointsTable()
{
	if (!m_objectsTable.isTable("joints"))
		m_objectsTable.setTable("joints", lua::LuaTable(state()));
	return m_objectsTable.getTable("joints");
}

int GameLua::createJointLua(lua::LuaState* lua)
{
	lua->checkType(-1, lua::LuaState::TABLE);
	createJoint(lua->toTable(-1));
	return 0;
}

int GameLua::createJoints(lua::LuaState* lua)
{
	lua->checkType(-1, lua::LuaState::TABLE);
	const int table = lua->top();
	lua->pushNil();
	while (lua->next(table))
	{
		lua->checkType(-1, lua::LuaState::TABLE);
		const lua::LuaTable description = lua->toTable(-1);
		lua->pop(1);
		createJoint(description);
	}
	return 0;
}

void GameLua::createJoint(const lua::LuaTable& table)
{
	const JointRecord record = std::make_shared<jointData>(jointData{JointDescription(table), b2Vec2_zero, b2Vec2_zero, b2Vec2_zero, nullptr});
	const JointDescription& joint = record->description;
	RenderObjectData* first = findRecord(joint.end1);
	RenderObjectData* second = findRecord(joint.end2);
	const std::string fault = jointFault(*record, first, second);
	if (!fault.empty())
	{
		lang::Debug::printf("Joint %s refused: %s\n", joint.name.c_str(), fault.c_str());
		return;
	}
	jointsTable().setTable(joint.name, joint.scriptTable(state()));
	if (joint.type == JointDescription::DESTROY_LINK)
	{
		m_destroyLinks.push_back(record);
		return;
	}
	m_joints.push_back(record);
	if (!first->isProjectile && !second->isProjectile)
	{
		first->flag12 = true;
		second->flag12 = true;
	}
	changePhysics([this, record, first, second] { record->joint = makeJoint(*m_world, record->description, first->body, second->body); });
}

std::string GameLua::jointFault(jointData& joint, const RenderObjectData* first, const RenderObjectData* second) const
{
	const JointDescription& description = joint.description;
	if (description.type < JointDescription::DISTANCE || description.type > JointDescription::DESTROY_LINK)
		return "its type is unknown";
	if (!first || !second)
		return "an end names no object";
	if (description.type != JointDescription::DESTROY_LINK && first == second)
		return "both ends are one object";
	const std::string fault = description.numberFault();
	if (!fault.empty() || description.type == JointDescription::DESTROY_LINK)
		return fault;
	const b2Transform poseA = poseOf(*first);
	const b2Transform poseB = poseOf(*second);
	heldAnchors(description, poseA, poseB, joint.heldOnFirst, joint.heldOnSecond, joint.axisOnFirst);
	return holdFault(description, JointEnd{*first, poseA, joint.heldOnFirst, joint.axisOnFirst, first->mass()},
		JointEnd{*second, poseB, joint.heldOnSecond, b2Vec2_zero, second->mass()});
}

template <class Judge>
std::string GameLua::jointsFault(const RenderObjectData& record, const b2Transform& pose, bool isStatic, Judge judge, lang::String& jointName) const
{
	for (const JointRecord& joint : m_joints)
	{
		const JointDescription& description = joint->description;
		if (description.end1 != record.name && description.end2 != record.name)
			continue;
		// The ends of a listed joint are objects: removing one drops the joint.
		const auto end = [&](const lang::String& name, const b2Vec2& held, const b2Vec2& axis) {
			const RenderObjectData& other = *findRecord(name);
			if (&other != &record)
				return JointEnd{other, poseOf(other), held, axis, other.mass()};
			return JointEnd{record, pose, held, axis, isStatic ? 0.0f : record.dynamicMass};
		};
		const std::string fault = judge(description, end(description.end1, joint->heldOnFirst, joint->axisOnFirst),
			end(description.end2, joint->heldOnSecond, b2Vec2_zero));
		if (!fault.empty())
		{
			jointName = description.name;
			return fault;
		}
	}
	return std::string();
}

bool GameLua::keepsJointsWithinExtent(const RenderObjectData& record, const b2Transform& pose) const
{
	lang::String joint;
	const std::string fault = jointsFault(record, pose, record.staticBody, extentFault, joint);
	if (fault.empty())
		return true;
	lang::Debug::printf("Object %s refused: moved to (%g, %g), its joint %s would reach beyond the world's extent: %s\n",
		record.name.c_str(), pose.p.x, pose.p.y, joint.c_str(), fault.c_str());
	return false;
}

bool GameLua::keepsJointsHeld(const RenderObjectData& record, bool isStatic) const
{
	lang::String joint;
	const std::string fault = jointsFault(record, poseOf(record), isStatic, holdFault, joint);
	if (fault.empty())
		return true;
	lang::Debug::printf("Object %s: the change to a %s body is refused for its joint %s: %s\n",
		record.name.c_str(), isStatic ? "static" : "dynamic", joint.c_str(), fault.c_str());
	return false;
}

int GameLua::setJointParameters(lua::LuaState* lua)
{
	lua->checkType(-1, lua::LuaState::TABLE);
	const lua::LuaTable table = lua->toTable(-1);
	const lang::String name = table.getString("name");
	const JointChange change(table);
	for (const JointRecord& record : m_joints)
	{
		if (record->description.name == name)
		{
			changeJoint(record, change);
			break;
		}
	}
	return 0;
}

void GameLua::changeJoint(const JointRecord& record, const JointChange& change)
{
	lua::LuaTable joints = jointsTable();
	const lang::String& name = record->description.name;
	lua::LuaTable table = joints.isTable(name) ? joints.getTable(name) : lua::LuaTable(state());
	// The ends of a listed joint are objects: removing one drops the joint.
	const RenderObjectData& first = *findRecord(record->description.end1);
	const RenderObjectData& second = *findRecord(record->description.end2);
	const JointEnd endA{first, poseOf(first), record->heldOnFirst, record->axisOnFirst, first.mass()};
	const JointEnd endB{second, poseOf(second), record->heldOnSecond, b2Vec2_zero, second.mass()};
	for (const JointChange& part : change.parts())
	{
		if (part.isEmpty())
			continue;
		JointDescription changed = record->description;
		part.applyTo(changed);
		std::string fault = changed.numberFault();
		if (fault.empty())
			fault = holdFault(changed, endA, endB);
		if (!fault.empty())
		{
			lang::Debug::printf("Joint %s change refused: %s\n", name.c_str(), fault.c_str());
			continue;
		}
		record->description = changed;
		part.writeTo(table, changed);
		changePhysics([record, part, changed] { applyChange(*record->joint, part, changed); });
	}
}

void GameLua::destroyJointLua(const lang::String& name)
{
	for (std::vector<JointRecord>* list : {&m_joints, &m_destroyLinks})
	{
		for (auto it = list->begin(); it != list->end(); ++it)
		{
			if ((*it)->description.name != name)
				continue;
			const JointRecord record = *it;
			jointsTable().remove(name);
			list->erase(it);
			if (record->description.type != JointDescription::DESTROY_LINK)
				changePhysics([this, record] { m_world->DestroyJoint(record->joint); });
			return;
		}
	}
}

void GameLua::removeJointsFromObject(const lang::String& name)
{
	releaseDestroyLinks(name);
	dropJointsOf(name, true);
}

void GameLua::releaseDestroyLinks(const lang::String& name)
{
	lua::LuaTable joints = jointsTable();
	for (int i = static_cast<int>(m_destroyLinks.size()) - 1; i >= 0; --i)
	{
		const JointDescription& link = m_destroyLinks[i]->description;
		if (link.end1 != name && link.end2 != name)
			continue;
		if (RenderObjectData* survivor = findRecord(link.end1 == name ? link.end2 : link.end1))
		{
			// The scripts may have changed the timer in the link's table; a timer of no finite
			// number would never run out.
			const lua::LuaTable table = joints.isTable(link.name) ? joints.getTable(link.name) : lua::LuaTable(state());
			const float timer = table.isNumber("destroyTimer") ? table.getNumber("destroyTimer") : JointDescription::DESTROY_TIMER;
			survivor->jointDestroyPending = true;
			survivor->jointDestroyTimer = std::isfinite(timer) ? timer : JointDescription::DESTROY_TIMER;
		}
		joints.remove(link.name);
		m_destroyLinks.erase(m_destroyLinks.begin() + i);
	}
}

void GameLua::dropJointsOf(const lang::String& name, bool destroyJoints)
{
	if (m_joints.empty())
		return;
	lua::LuaTable joints = jointsTable();
	for (int i = static_cast<int>(m_joints.size()) - 1; i >= 0; --i)
	{
		const JointRecord record = m_joints[i];
		if (record->description.end1 != name && record->description.end2 != name)
			continue;
		joints.remove(record->description.name);
		m_joints.erase(m_joints.begin() + i);
		if (destroyJoints)
			changePhysics([this, record] { m_world->DestroyJoint(record->joint); });
	}
}

bool GameLua::isJointEnd(const lang::String& name) const
{
	for (const JointRecord& record : m_joints)
		if (record->description.end1 == name || record->description.end2 == name)
			return true;
	return false;
}

void GameLua::checkJointLimits(const lang::String& name)
{
	for (const JointRecord& record : m_joints)
		if (record->description.name == name)
			changePhysics([record] { checkLimits(*record->joint); });
}
