/*
 * Builds a joint's description from a script table, fills the optional keys with defaults that
 * depend on the joint type, checks its numbers against the physics ranges and writes it back to a
 * script table. The constructor reads every key at once. numberFault returns the first number out
 * of range as a message, or an empty string when all hold. scriptTable writes only the keys that
 * matter to the type.
 */
#include <world/JointDescription.h>

#include <lang/Math.h>
#include <lang/Truncate.h>
#include <lua/LuaTable.h>
#include <world/PhysicsRanges.h>
#include <cmath>
#include <cstdio>

namespace {

// Defaults of the optional keys: a prismatic joint slides up to 5 m driven by a motor; a
// revolute joint swings freely (pi rad upper limit when its limit is switched on).
const float PRISMATIC_UPPER_LIMIT = 5.0f;
const float REVOLUTE_UPPER_LIMIT = lang::Math::PI;
const float MAX_MOTOR_TORQUE = 10000.0f;
const float SPRING_FREQUENCY = 4.0f;
const float SPRING_DAMPING_RATIO = 0.5f;

float numberOr(const lua::LuaTable& table, const char* key, float fallback)
{
	// A key that is absent or holds no number gives the fallback, so scripts may leave optional
	// keys out.
	return table.isNumber(key) ? table.getNumber(key) : fallback;
}

bool booleanOr(const lua::LuaTable& table, const char* key, bool fallback)
{
	return table.isBoolean(key) ? table.getBoolean(key) : fallback;
}

// The anchor mode of a distance joint taken to the nearest whole number; no number is none of
// the modes, which anchor at the body origins.
int anchorMode(const lua::LuaTable& table)
{
	if (!table.isNumber("coordType"))
		return 0;
	const float mode = table.getNumber("coordType");
	// Adding 0.5 before the floor rounds halves up: 1.5 gives 2, and -0.5 gives 0. NaN becomes -1.
	return std::isnan(mode) ? -1 : lang::truncateTo<int>(std::floor(mode + 0.5f));
}

} // namespace

// The required keys are read with the plain getters and the optional ones through the fallbacks. A
// prismatic joint gets motor, limit and backAndForth switched on and an upper limit of 5 by
// default. Every other type gets them switched off and an upper limit of pi.
JointDescription::JointDescription(const lua::LuaTable& table) :
	type(lang::truncateTo<int>(table.getNumber("type"))),
	name(table.getString("name")),
	end1(table.getString("end1")),
	end2(table.getString("end2")),
	coordType(anchorMode(table)),
	anchor1(table.getNumber("x1"), table.getNumber("y1")),
	anchor2(table.getNumber("x2"), table.getNumber("y2")),
	axis(numberOr(table, "worldAxisX", 0.0f), numberOr(table, "worldAxisY", 0.0f)),
	motor(booleanOr(table, "motor", type == PRISMATIC)),
	motorSpeed(numberOr(table, "motorSpeed", 0.0f)),
	maxTorque(numberOr(table, "maxTorque", MAX_MOTOR_TORQUE)),
	limit(booleanOr(table, "limit", type == PRISMATIC)),
	lowerLimit(numberOr(table, "lowerLimit", 0.0f)),
	upperLimit(numberOr(table, "upperLimit", type == PRISMATIC ? PRISMATIC_UPPER_LIMIT : REVOLUTE_UPPER_LIMIT)),
	backAndForth(booleanOr(table, "backAndForth", type == PRISMATIC)),
	frequency(numberOr(table, "frequency", SPRING_FREQUENCY)),
	dampingRatio(numberOr(table, "dampingRatio", SPRING_DAMPING_RATIO)),
	collideConnected(booleanOr(table, "collideConnected", false)),
	destroyTimer(numberOr(table, "destroyTimer", DESTROY_TIMER))
{
}

// The checks run in order (anchors, then the numbers of the type, then the limits and motor, then
// the order of the limits), and the first that fails gives the message.
std::string JointDescription::numberFault() const
{
	// Both anchors are checked for every type, including types the switch does not name.
	for (const b2Vec2& anchor : {anchor1, anchor2})
		if (!PhysicsRanges::ANCHOR.holds(anchor))
			return PhysicsRanges::ANCHOR.fault(anchor);
	switch (type)
	{
	case DESTROY_LINK:
		// No number of the physics: a timer of no finite number would never run out.
		return std::isfinite(destroyTimer) ? std::string() : "its destroy timer is not a finite number";
	case DISTANCE:
		if (!PhysicsRanges::FREQUENCY.holds(frequency))
			return PhysicsRanges::FREQUENCY.fault(frequency);
		return PhysicsRanges::DAMPING_RATIO.holds(dampingRatio) ? std::string() : PhysicsRanges::DAMPING_RATIO.fault(dampingRatio);
	case PRISMATIC:
		if (!PhysicsRanges::AXIS.holds(axis))
			return PhysicsRanges::AXIS.fault(axis);
		break;
	case REVOLUTE:
		break;
	// An unnamed type has no numbers besides its anchors to check.
	default:
		return std::string();
	}
	// A prismatic motor's strength is a force and a revolute one's is a torque, though both are
	// kept in maxTorque.
	const PhysicsRange& maxMotor = type == PRISMATIC ? PhysicsRanges::MOTOR_FORCE : PhysicsRanges::MOTOR_TORQUE;
	const struct
	{
		const PhysicsRange& row;
		float value;
	} numbers[] = {{PhysicsRanges::LOWER_LIMIT, lowerLimit}, {PhysicsRanges::UPPER_LIMIT, upperLimit}, {PhysicsRanges::MOTOR_SPEED, motorSpeed}, {maxMotor, maxTorque}};
	for (const auto& number : numbers)
		if (!number.row.holds(number.value))
			return number.row.fault(number.value);
	// Box2D asserts bounds in order once the limit is on.
	if ((limit || type == PRISMATIC) && lowerLimit > upperLimit)
	{
		// snprintf cuts off a longer message at 95 characters. For example, a lower limit of 2 and
		// an upper limit of 1 give a message that names both.
		char text[96];
		std::snprintf(text, sizeof text, "its lower limit %g is not a number up to its upper limit %g", lowerLimit, upperLimit);
		return text;
	}
	return std::string();
}

lua::LuaTable JointDescription::scriptTable(lua::LuaState* lua) const
{
	lua::LuaTable table(lua);
	table.setString("name", name);
	table.setString("end1", end1);
	table.setString("end2", end2);
	table.setNumber("type", static_cast<float>(type));
	table.setNumber("coordType", static_cast<float>(coordType));
	table.setNumber("x1", anchor1.x);
	table.setNumber("x2", anchor2.x);
	table.setNumber("y1", anchor1.y);
	table.setNumber("y2", anchor2.y);
	// A destroy link stops after its timer, since none of the motor, axis or spring keys belong to
	// it.
	if (type == DESTROY_LINK)
	{
		table.setNumber("destroyTimer", destroyTimer);
		return table;
	}
	if (hasMotor())
	{
		table.setBoolean("motor", motor);
		table.setNumber("motorSpeed", motorSpeed);
		table.setNumber("maxTorque", maxTorque);
		table.setBoolean("limit", limit);
		table.setNumber("lowerLimit", lowerLimit);
		table.setNumber("upperLimit", upperLimit);
		table.setBoolean("backAndForth", backAndForth);
	}
	if (type == PRISMATIC)
	{
		table.setNumber("worldAxisX", axis.x);
		table.setNumber("worldAxisY", axis.y);
	}
	if (type == DISTANCE)
	{
		table.setNumber("frequency", frequency);
		table.setNumber("dampingRatio", dampingRatio);
		// A distance joint writes collideConnected as the number 1 or 0, while every other type
		// writes a boolean.
		table.setNumber("collideConnected", collideConnected ? 1.0f : 0.0f);
	}
	else
	{
		table.setBoolean("collideConnected", collideConnected);
	}
	return table;
}
