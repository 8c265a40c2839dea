#include "GameLuaTestAccess.h"
#include "WorldFixture.h"

#include <cmath>
#include <string>

namespace {

/**
 * Joints whose solver meets the masses of its ends, and sliders whose limit carries an end: a
 * static post 0.2 m wide whose centre is 2 m above the point (0, -60), where the scripts' bodies
 * are made, and the static ground far below. joint(fields) fills the required keys of a joint
 * "j" from the post to a body "body", held at the body's centre.
 */
class JointEnds : public WorldFixture
{
protected:
	JointEnds()
	{
		recordCallbacks();
		createGround();
		run("world.createBox('post', '', 0, -62, 0.2, 0.2, 0, 0.5, 0, true, false, 1)\n"
			"function joint(fields)\n"
			"  local t = {type = 2, name = 'j', end1 = 'body', end2 = 'post', x1 = 0, y1 = 0, x2 = 0, y2 = 2}\n"
			"  for k, v in pairs(fields or {}) do t[k] = v end\n"
			"  return t\n"
			"end\n"
			"function box(name, kilograms, x) world.createBox(name, '', x or 0, -60, 1, 1, kilograms, 0.5, 0, true, false, 1) end\n"
			"function circle(name, kilograms) world.createCircle(name, '', 0, -60, 0.5, kilograms / (math.pi * 0.25), 0.5, 0, true, false, 1) end\n"
			"function clear()\n"
			"  world.destroyJoint('j')\n"
			"  for _, name in ipairs({'body', 'other'}) do world.removeObject(name) end\n"
			"end");
	}

	// Steps count frames; true when every body stays finite within the world without the frame
	// putting one back, and the weld or hinge, where there is one, keeps its two anchors together.
	bool holds(int count)
	{
		const std::string log = capture([&] { frames(count); }).debug;
		EXPECT_EQ("", netLines(log));
		for (const b2Body* body = GameLuaTestAccess::physicsWorld(*world).GetBodyList(); body; body = body->GetNext())
			if (!PhysicsRanges::PLACE.holds(body->GetPosition()) || !std::isfinite(body->GetAngle()))
				return false;
		// A slider's anchors lie its translation apart.
		const b2Joint* joint = GameLuaTestAccess::physicsWorld(*world).GetJointList();
		const bool together = !joint || joint->GetType() == e_prismaticJoint || b2Distance(joint->GetAnchorA(), joint->GetAnchorB()) < 0.05f;
		return netLines(log).empty() && together;
	}
};

// Box2D inverts the determinant of each weld's, hinge's and slider's matrix of inverse masses in
// single precision: with ends this heavy both turned to no number at every step, or, for the
// heaviest weld, the weld held nothing while it was listed. Each is refused with the line that
// names the joint, the field, the range and its ends; a little lighter, each is made and holds.
TEST_F(JointEnds, EndsTooHeavyForTheSolverAreRefusedAndLighterOnesHold)
{
	const struct
	{
		const char* bodies;
		const char* joint;
		const char* refused;
		const char* ends;
		const char* held;
	} cases[] = {
		// A 1 m box welded at its centre to the post.
		{"box('body', %s)", "joint()", "2e13", "(body: 2e+13 kg, 3.33333e+12 kg m^2; post: static)", "7e12"},
		{"box('body', %s)", "joint()", "1e16", "(body: 1e+16 kg, 1.66667e+15 kg m^2; post: static)", "7e12"},
		// Two 1 m boxes welded side by side, at their touching faces.
		{"box('body', %s) box('other', %s, 1)", "joint({end2 = 'other', x1 = 0.5, x2 = -0.5, y2 = 0})", "3e13",
			"(body: 3e+13 kg, 5e+12 kg m^2; other: 3e+13 kg, 5e+12 kg m^2)", "1.3e13"},
		// A 0.5 m circle hinged at its centre to the post.
		{"circle('body', %s)", "joint({type = 3, end1 = 'post', end2 = 'body', x1 = 0, y1 = 2})", "2e19", "(post: static; body: 2e+19 kg, 2.5e+18 kg m^2)", "9e18"},
		// A 0.5 m circle on a slider from the post without a limit, and a 1 m box against its limit.
		{"circle('body', %s)", "joint({type = 4, end1 = 'post', end2 = 'body', x1 = 0, y1 = 2, worldAxisX = 1, limit = false})", "7e19",
			"(post: static; body: 7e+19 kg, 8.75e+18 kg m^2)", "2.5e19"},
		{"box('body', %s)", "joint({type = 4, end1 = 'post', end2 = 'body', x1 = 0, y1 = 2, worldAxisX = 1})", "2e13",
			"(post: static; body: 2e+13 kg, 3.33333e+12 kg m^2)", "7e12"},
	};
	for (const auto& c : cases)
	{
		for (const char* mass : {c.refused, c.held})
		{
			std::string bodies = c.bodies;
			for (size_t at = bodies.find("%s"); at != std::string::npos; at = bodies.find("%s"))
				bodies.replace(at, 2, mass);
			run("clear() " + bodies);
			const std::string log = capture([&] { run(std::string("world.createJoint(") + c.joint + ")"); }).debug;
			if (mass == c.refused)
			{
				EXPECT_EQ(0u, log.find("Joint j refused: its ends' inverse-mass determinant ")) << c.joint << " " << mass << ": " << log;
				EXPECT_NE(std::string::npos, log.find(" is not a number from 1.17549e-38 to 3.40282e+38 " + std::string(c.ends) + "\n")) << c.joint << " " << mass << ": " << log;
				EXPECT_FALSE(boolean("(world.objects.joints or {}).j ~= nil")) << c.joint << " " << mass;
				EXPECT_EQ(0, GameLuaTestAccess::physicsWorld(*world).GetJointCount()) << c.joint << " " << mass;
			}
			else
			{
				EXPECT_EQ("", log) << c.joint << " " << mass;
				EXPECT_EQ(1, GameLuaTestAccess::physicsWorld(*world).GetJointCount()) << c.joint << " " << mass;
			}
			EXPECT_TRUE(holds(150)) << c.joint << " " << mass;
		}
	}
	EXPECT_EQ(0, GameLuaTestAccess::noNumberCatches(*world));
}

// A change of an end's body type changes what the solver meets: a heavy box welded to a light one
// cannot be held once the light one is fixed, nor a heavy box set free while welded to the post.
// Each change is refused with its line, and the joint and the bodies stay as they were.
TEST_F(JointEnds, ABodyTypeChangeThatLeavesTheSolverTooHeavyAnEndIsRefused)
{
	const struct
	{
		const char* setup;
		const char* changed;
		const char* type;
		const char* ends;
		b2BodyType kept;
	} cases[] = {
		{"box('body', 2e13) box('other', 1, 1) world.createJoint(joint({end2 = 'other', x1 = 0.5, x2 = -0.5, y2 = 0}))", "other", "0",
			"(body: 2e+13 kg, 3.33333e+12 kg m^2; other: static)", b2_dynamicBody},
		{"box('body', 2e13) world.setObjectParameter('body', 2, 0) world.createJoint(joint())", "body", "1",
			"(body: 2e+13 kg, 3.33333e+12 kg m^2; post: static)", b2_staticBody},
	};
	for (const auto& c : cases)
	{
		run(std::string("clear() ") + c.setup);
		ASSERT_TRUE(boolean("world.objects.joints.j ~= nil")) << c.setup;
		const std::string change = std::string("world.setObjectParameter('") + c.changed + "', 2, " + c.type + ")";
		const std::string log = capture([&] { run(change); }).debug;
		const std::string refusal = std::string("Object ") + c.changed + ": the change to a " + (c.kept == b2_staticBody ? "dynamic" : "static")
			+ " body is refused for its joint j: its ends' inverse-mass determinant ";
		EXPECT_EQ(0u, log.find(refusal)) << log;
		EXPECT_NE(std::string::npos, log.find(std::string(" is not a number from 1.17549e-38 to 3.40282e+38 ") + c.ends + "\n")) << log;
		EXPECT_EQ(c.kept, world->getBody(c.changed)->GetType()) << change;
		EXPECT_TRUE(boolean("world.objects.joints.j ~= nil")) << change;
		EXPECT_TRUE(holds(150)) << change;
	}
}

// A slider whose limit is on carries a moving end to the limit within a step, however far: from
// 3e37 it turned both ends to no number, from 1e5 it threw the box out of the world at every step.
// Such a limit is refused whichever end moves, as made and as changed, and so is a move of the
// post that would carry it there; a limit that carries the box 1000 m within the world is taken.
TEST_F(JointEnds, ASliderLimitThatWouldCarryAnEndBeyondTheWorldIsRefused)
{
	const struct
	{
		const char* call;
		const char* line;
	} refused[] = {
		{"world.createJoint(joint({type = 4, end1 = 'post', end2 = 'body', x1 = 0, y1 = 2, worldAxisX = 1, lowerLimit = 3e37, upperLimit = 6e37}))",
			"Joint j refused: at its lower limit, its end's place (3e+37, -60) is not a pair of numbers from -10000 to 10000\n"},
		{"world.createJoint(joint({type = 4, end1 = 'post', end2 = 'body', x1 = 0, y1 = 2, worldAxisX = 1, lowerLimit = 1e5, upperLimit = 2e5}))",
			"Joint j refused: at its lower limit, its end's place (100000, -60) is not a pair of numbers from -10000 to 10000\n"},
		{"world.createJoint(joint({type = 4, end1 = 'post', end2 = 'body', x1 = 0, y1 = 2, worldAxisX = 1, lowerLimit = -1, upperLimit = 10001}))",
			"Joint j refused: at its upper limit, its end's place (10001, -60) is not a pair of numbers from -10000 to 10000\n"},
		// The box as the first end, carried against the axis from the post.
		{"world.createJoint(joint({type = 4, worldAxisX = 1, lowerLimit = 1e5, upperLimit = 2e5}))",
			"Joint j refused: at its lower limit, its end's place (-100000, -60) is not a pair of numbers from -10000 to 10000\n"},
		{"world.createJoint(joint({type = 4, end1 = 'post', end2 = 'body', x1 = 0, y1 = 2, worldAxisX = 1}))\n"
			"world.setJointParameters({name = 'j', upperLimit = 2e4})",
			"Joint j change refused: at its upper limit, its end's place (20000, -60) is not a pair of numbers from -10000 to 10000\n"},
		{"world.createJoint(joint({type = 4, end1 = 'post', end2 = 'body', x1 = 0, y1 = 2, worldAxisX = 1}))\n"
			"world.setPosition('post', 9998, -62)",
			"Object post refused: moved to (9998, -62), its joint j would reach beyond the world's extent: at its upper limit, its end's place (10003, -60) is not a pair of numbers from -10000 to 10000\n"},
	};
	for (const auto& c : refused)
	{
		run("clear() world.setPosition('post', 0, -62) box('body', 1)");
		EXPECT_EQ(c.line, capture([&] { run(c.call); }).debug) << c.call;
		EXPECT_EQ(0.0f, number("world.objects.world.post.x")) << c.call;
		EXPECT_TRUE(holds(150)) << c.call;
	}
	// A limit of the same reach with the limit off leaves the box free to slide as it would.
	run("clear() box('body', 1)");
	EXPECT_EQ("", capture([&] {
		run("world.createJoint(joint({type = 4, end1 = 'post', end2 = 'body', x1 = 0, y1 = 2, worldAxisX = 1, limit = false, lowerLimit = 1e5, upperLimit = 2e5}))\n"
			"world.destroyJoint('j')\n"
			"world.createJoint(joint({type = 4, end1 = 'post', end2 = 'body', x1 = 0, y1 = 2, worldAxisX = 1, lowerLimit = 1e3, upperLimit = 2e3}))");
	}).debug);
	EXPECT_TRUE(holds(30));
	EXPECT_NEAR(1000.0f, number("world.objects.world.body.x"), 1.0f);
	EXPECT_EQ(0, GameLuaTestAccess::noNumberCatches(*world));
}

} // namespace
