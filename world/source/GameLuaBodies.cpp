#include <world/GameLua.h>

#include <game/Resources.h>
#include <game/SpriteSheet.h>
#include <lang/Debug.h>
#include <lang/Math.h>
#include <lang/Truncate.h>
#include <lua/LuaState.h>
#include <world/RenderObjectData.h>
#include <algorithm>
#include <cmath>

namespace {

const float TWO_PI = 2.0f * lang::Math::PI;

// The largest share, 0 to 1, of a change (dx, dy) to a velocity (x, y) that leaves the velocity's
// length within limit, or within the length it has already where that is more; worked in double
// precision, where neither can overflow. A turning is a velocity of one axis.
double shareWithin(double x, double y, double dx, double dy, double limit)
{
	const double a = dx * dx + dy * dy;
	if (a == 0.0)
		return 1.0;
	const double bound = std::max(limit, std::hypot(x, y));
	// The length squared of (x, y) + s (dx, dy) is a s^2 + 2 b s + c, with c <= 0 at s = 0.
	const double b = x * dx + y * dy;
	const double c = x * x + y * y - bound * bound;
	return std::min(1.0, std::max(0.0, (-b + std::sqrt(b * b - a * c)) / a));
}

// A body's inverse mass (1/kg) and inverse turning inertia about its centre of mass (1/(kg m^2)),
// 0 where it has none, in double precision.
struct InverseMass
{
	double mass = 0.0;
	double inertia = 0.0;

	explicit InverseMass(const b2Body& body)
	{
		const double kilograms = body.GetMass();
		const b2Vec2 centre = body.GetLocalCenter();
		// Box2D reports the inertia about the body's origin.
		const double inertiaAbout = body.GetInertia() - kilograms * (static_cast<double>(centre.x) * centre.x + static_cast<double>(centre.y) * centre.y);
		mass = kilograms > 0.0 ? 1.0 / kilograms : 0.0;
		inertia = inertiaAbout > 0.0 ? 1.0 / inertiaAbout : 0.0;
	}
};

} // namespace

void GameLua::changeBody(const lang::String& name, std::function<void(b2Body&)> change)
{
	if (RenderObjectData* record = recordOf(name))
		changePhysics([record, change] { change(*record->body); });
}

b2Transform GameLua::poseOf(const RenderObjectData& record) const
{
	return record.poseWaiting ? record.waitingPose : record.body->GetTransform();
}

double GameLua::speedShare(const RenderObjectData& record, const b2Body& body, const MotionChange& change) const
{
	// What the forces applied since the frame last cleared them add in the next step.
	const bool forcesWaiting = record.forceFrame == m_forceFrame;
	const InverseMass inverse(body);
	const double step = PHYSICS_STEP;
	const b2Vec2 velocity = change.setsVelocity ? b2Vec2_zero : body.GetLinearVelocity();
	const double turning = change.setsTurning ? 0.0 : body.GetAngularVelocity();
	const double linear = shareWithin(velocity.x + (forcesWaiting ? step * inverse.mass * record.appliedForce.x : 0.0),
		velocity.y + (forcesWaiting ? step * inverse.mass * record.appliedForce.y : 0.0), change.velocityX, change.velocityY, PhysicsRanges::SPEED.highest);
	const double angular = shareWithin(turning + (forcesWaiting ? step * inverse.inertia * record.appliedTorque : 0.0), 0.0,
		change.turning, 0.0, PhysicsRanges::ANGULAR_SPEED.highest);
	if (std::min(linear, angular) < 1.0)
	{
		const PhysicsRange& row = linear <= angular ? PhysicsRanges::SPEED : PhysicsRanges::ANGULAR_SPEED;
		lang::Debug::printf("Object %s: its %s is bounded to keep its %s %s\n", record.name.c_str(), change.what, row.field, row.describe(false).c_str());
	}
	return std::min(linear, angular);
}

void GameLua::pushOnBody(const lang::String& name, const b2Vec2& amount, const b2Vec2& point, bool isForce)
{
	if (!takes(name, isForce ? PhysicsRanges::FORCE : PhysicsRanges::IMPULSE, amount)
		|| !takes(name, isForce ? PhysicsRanges::FORCE_POINT : PhysicsRanges::IMPULSE_POINT, point))
		return;
	RenderObjectData* record = recordOf(name);
	if (!record)
		return;
	// Judged against the body as the change meets it, also when it waits for a step to end.
	changePhysics([this, record, amount, point, isForce] {
		b2Body& body = *record->body;
		if (body.GetType() != b2_dynamicBody)
			return;
		const b2Vec2 arm = point - body.GetWorldCenter();
		const double torque = static_cast<double>(arm.x) * amount.y - static_cast<double>(arm.y) * amount.x;
		// A force acts over one step: what it adds to the speed is a step's worth of it.
		const double seconds = isForce ? PHYSICS_STEP : 1.0;
		const InverseMass inverse(body);
		const MotionChange change{isForce ? "force" : "impulse", seconds * inverse.mass * amount.x, seconds * inverse.mass * amount.y,
			seconds * inverse.inertia * torque, false, false};
		const double share = speedShare(*record, body, change);
		const b2Vec2 bounded(static_cast<float>(amount.x * share), static_cast<float>(amount.y * share));
		if (!isForce)
		{
			body.ApplyLinearImpulse(bounded, point, true);
			return;
		}
		if (record->forceFrame != m_forceFrame)
		{
			record->forceFrame = m_forceFrame;
			record->appliedForce.SetZero();
			record->appliedTorque = 0.0f;
		}
		record->appliedForce += bounded;
		record->appliedTorque += b2Cross(arm, bounded);
		body.ApplyForce(bounded, point, true);
	});
}

void GameLua::applyImpulse(const lang::String& name, float ix, float iy, float px, float py)
{
	pushOnBody(name, b2Vec2(ix, iy), b2Vec2(px, py), false);
}

void GameLua::applyForce(const lang::String& name, float fx, float fy, float px, float py)
{
	pushOnBody(name, b2Vec2(fx, fy), b2Vec2(px, py), true);
}

void GameLua::setPosition(const lang::String& name, float x, float y)
{
	RenderObjectData* record = recordOf(name);
	if (!record || !takes(name, PhysicsRanges::PLACE, b2Vec2(x, y)) || !keepsJointsWithinExtent(*record, b2Transform(b2Vec2(x, y), poseOf(*record).q)))
		return;
	record->table.setNumber("x", x);
	record->table.setNumber("y", y);
	record->renderX = x;
	record->renderY = y;
	for (RenderObjectData::State& state : record->states)
	{
		state.x = x;
		state.y = y;
	}
	changePose(record, b2Transform(b2Vec2(x, y), poseOf(*record).q), [record, x, y] {
		record->body->SetTransform(b2Vec2(x, y), record->body->GetAngle());
	});
}

void GameLua::setRotation(const lang::String& name, float angle)
{
	RenderObjectData* record = recordOf(name);
	if (!record || !takes(name, PhysicsRanges::ANGLE, angle))
		return;
	float reduced = std::fmod(angle, TWO_PI);
	if (reduced < 0.0f)
		reduced += TWO_PI;
	if (!keepsJointsWithinExtent(*record, b2Transform(poseOf(*record).p, b2Rot(reduced))))
		return;
	record->table.setNumber("angle", reduced);
	record->renderAngle = reduced;
	for (RenderObjectData::State& state : record->states)
		state.angle = reduced;
	changePose(record, b2Transform(poseOf(*record).p, b2Rot(reduced)), [record, reduced] {
		record->body->SetTransform(record->body->GetPosition(), reduced);
	});
}

void GameLua::setVelocity(const lang::String& name, float vx, float vy)
{
	RenderObjectData* record = recordOf(name);
	if (!record || !takes(name, PhysicsRanges::VELOCITY, b2Vec2(vx, vy)))
		return;
	// Box2D ignores a static body and wakes the body for a non-zero velocity.
	changePhysics([this, record, vx, vy] {
		b2Body& body = *record->body;
		const double share = speedShare(*record, body, MotionChange{"velocity", vx, vy, 0.0, true, false});
		body.SetLinearVelocity(b2Vec2(static_cast<float>(vx * share), static_cast<float>(vy * share)));
	});
}

void GameLua::setAngularVelocity(const lang::String& name, float w)
{
	RenderObjectData* record = recordOf(name);
	if (!record || !takes(name, PhysicsRanges::ANGULAR_VELOCITY, w))
		return;
	changePhysics([this, record, w] {
		b2Body& body = *record->body;
		const double share = speedShare(*record, body, MotionChange{"angular velocity", 0.0, 0.0, w, false, true});
		body.SetAngularVelocity(static_cast<float>(w * share));
	});
}

float GameLua::getAngularVelocity(const lang::String& name)
{
	// A body still to be made has not started turning.
	b2Body* body = getBody(name);
	return body ? body->GetAngularVelocity() : 0.0f;
}

void GameLua::setSleeping(const lang::String& name, bool sleeping)
{
	// Putting a body to sleep also zeroes its sleep time, velocities, force and torque.
	changeBody(name, [=](b2Body& body) { body.SetAwake(!sleeping); });
}

void GameLua::setSprite(const lang::String& name, const lang::String& sprite)
{
	if (RenderObjectData* record = recordOf(name))
		assignSprite(*record, sprite, false);
}

void GameLua::setMaterial(const lang::String& name, const lang::String& material)
{
	static const char* const MATERIALS[] = {"wood", "rock", "light", "propeller", "immovable"};
	RenderObjectData* record = recordOf(name);
	if (!record)
		return;
	for (int i = 0; i < 5; ++i)
		if (material == MATERIALS[i])
			record->material = i + 1;
}

void GameLua::setTexture(const lang::String& name, const lang::String& sheetName)
{
	RenderObjectData* record = recordOf(name);
	if (!record)
		return;
	game::SpriteSheet* sheet = m_resources->getSpriteSheet(sheetName);
	record->texture = sheet ? sheet->getImage() : nullptr;
}

void GameLua::setObjectParameter(const lang::String& name, float number, float value)
{
	RenderObjectData* record = recordOf(name);
	if (!record)
		return;
	const bool flag = lang::truncateTo<int>(value) == 1;
	switch (lang::truncateTo<int>(number))
	{
	case 1:
		record->damageOverTime = flag;
		if (flag)
		{
			record->damageStateFlag = 1;
			record->damageStateValues[1] = 0.0f;
			record->damageStateValues[2] = 0.0f;
			record->damageStateValues[3] = lang::Math::random() * 3.0f;
			record->damageStateValues[4] = 0.0f;
			record->hitThreshold = 0.0f;
			record->hitAmount = 0.0f;
			m_damageOverTime.put(name, record);
		}
		break;
	case 2:
	{
		// A joint held with one end fixed may be one the physics cannot hold with that end free.
		const bool isStatic = value == 0.0f;
		if (isStatic != record->staticBody && !keepsJointsHeld(*record, isStatic))
			break;
		record->staticBody = isStatic;
		changePhysics([record, isStatic] { takeBodyType(*record, isStatic); });
		break;
	}
	case 3: record->param3 = value; break;
	case 4: record->param4 = value; break;
	case 5: std::fill(std::begin(record->scale), std::end(record->scale), value); break;
	case 6: record->param6 = value; break;
	case 7: record->param7 = value; break;
	case 8: record->flag8 = flag; break;
	case 9: record->flag9 = flag; break;
	case 10: record->flag10 = flag; break;
	case 11: record->flag11 = flag; break;
	case 12: record->flag12 = flag; break;
	case 13: record->flag13 = flag; break;
	case 14: record->flag14 = flag; break;
	default: break;
	}
}

void GameLua::takeBodyType(RenderObjectData& record, bool isStatic)
{
	b2Body& body = *record.body;
	body.SetType(isStatic ? b2_staticBody : b2_dynamicBody);
	// Box2D leaves a dynamic body of density 0 without mass, taking no gravity and no contact.
	if (!isStatic && body.GetMass() == 0.0f)
	{
		const b2MassData mass{record.dynamicMass, record.massCentre, 0.0f};
		body.SetMassData(&mass);
	}
}

void GameLua::setCollisionEnabled(const lang::String& name, bool enabled)
{
	changeBody(name, [enabled](b2Body& body) {
		// Disabling and enabling the body ends its contacts, so the filter decides anew.
		body.SetEnabled(false);
		body.SetEnabled(true);
		for (b2Fixture* fixture = body.GetFixtureList(); fixture; fixture = fixture->GetNext())
			reinterpret_cast<FixtureUserData*>(fixture->GetUserData().pointer)->collisionEnabled = enabled;
	});
}

float GameLua::getAngle(const lang::String& name)
{
	RenderObjectData* record = recordOf(name);
	return record ? record->renderAngle : 0.0f;
}

int GameLua::transformPoint(lua::LuaState* lua, bool toWorld)
{
	const lang::String name(lua->toString(-3));
	const b2Vec2 point(lua->toNumber(-2), lua->toNumber(-1));
	const RenderObjectData* record = recordOf(name);
	if (!record)
		return 0;
	const b2Transform pose = poseOf(*record);
	const b2Vec2 result = toWorld ? b2Mul(pose, point) : b2MulT(pose, point);
	lua->pushNumber(result.x);
	lua->pushNumber(result.y);
	return 2;
}

int GameLua::getWorldPoint(lua::LuaState* lua)
{
	return transformPoint(lua, true);
}

int GameLua::getLocalPoint(lua::LuaState* lua)
{
	return transformPoint(lua, false);
}
