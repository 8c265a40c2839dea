#include "GameLuaTestAccess.h"
#include "WorldFixture.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

const float NO_NUMBER = std::nanf("");
const float INF = INFINITY;

// A float as Lua text that reads back as the same float.
std::string luaNumber(float value)
{
	if (std::isnan(value))
		return "(0/0)";
	if (std::isinf(value))
		return value > 0.0f ? "(1/0)" : "(-1/0)";
	char text[32];
	std::snprintf(text, sizeof text, "%.9g", value);
	return text;
}

// What a probe of one value of a row should meet: taken (refusedBy null), or refused by a row,
// the row's own or, where the row's edge lies beyond another row's, that other.
struct Edge
{
	float value;
	const PhysicsRange* refusedBy;
};

// The edges of a row: its smallest and largest numbers taken, the first refused beyond each, and
// a number of no value. A row of any finite number takes the largest floats and refuses infinity.
std::vector<Edge> edgesOf(const PhysicsRange& row)
{
	std::vector<Edge> edges;
	edges.push_back({row.lowest, row.lowestIncluded ? nullptr : &row});
	if (row.lowestIncluded)
		edges.push_back({std::nextafter(row.lowest, -INF), &row});
	else
		edges.push_back({std::nextafter(row.lowest, INF), nullptr});
	edges.push_back({row.highest, nullptr});
	edges.push_back({std::nextafter(row.highest, INF), &row});
	edges.push_back({NO_NUMBER, &row});
	return edges;
}

// The edges of a row with those at the given values met otherwise: by another row (or taken, for
// null), or not probed at all where the row itself leaves no number to reach them by.
std::vector<Edge> edgesOf(const PhysicsRange& row, const std::vector<Edge>& instead, const std::vector<float>& unreachable = {})
{
	std::vector<Edge> edges;
	for (Edge edge : edgesOf(row))
	{
		bool skipped = false;
		for (float value : unreachable)
			skipped = skipped || value == edge.value;
		for (const Edge& other : instead)
			if (other.value == edge.value || (std::isnan(other.value) && std::isnan(edge.value)))
				edge.refusedBy = other.refusedBy;
		if (!skipped)
			edges.push_back(edge);
	}
	return edges;
}

// Rows whose numbers come in pairs, a point or a vector, and are logged as one.
bool isPair(const PhysicsRange* row)
{
	for (const PhysicsRange* pair : {&PhysicsRanges::PLACE, &PhysicsRanges::VERTEX, &PhysicsRanges::VELOCITY, &PhysicsRanges::IMPULSE,
			&PhysicsRanges::FORCE, &PhysicsRanges::IMPULSE_POINT, &PhysicsRanges::FORCE_POINT, &PhysicsRanges::ANCHOR,
			&PhysicsRanges::HELD_POINT, &PhysicsRanges::END_PLACE, &PhysicsRanges::AXIS})
		if (row == pair)
			return true;
	return false;
}

/**
 * One row probed through the script method that hands its number to the physics: the probe is
 * Lua with the value in place of "%s". Whether it was taken shows as the object "piece" or the
 * joint "j" made, or, where the probe sets "made", as that; a push on the crate shows only in the
 * log. A refusal is a log line of the subject naming the field and the range; for the speed rows,
 * which bound, the line of the bound. Before each probe the fixture's bodies are put back where
 * they began.
 */
struct RowCase
{
	const char* name;
	const char* subject;
	const char* probe;
	std::vector<Edge> edges;
	// For the speed rows: the call bounded, whose line names it, instead of refused.
	const char* bounded = nullptr;
	// Native work before the probe, with the value: a body put where no call may put it.
	std::function<void(GameLua&, float)> setup = nullptr;
};

// Names a case in the test's output.
void PrintTo(const RowCase& c, std::ostream* out)
{
	*out << c.name;
}

const char* const OBJECT = "Object piece";
const char* const CRATE = "Object crate";
const char* const JOINT = "Joint j";
const char* const JOINT_CHANGE = "Joint j change";

using R = PhysicsRanges;

std::vector<RowCase> rowCases()
{
	return {
		// Bodies: made 50 m above the ground; the crate, 1 kg, hangs still in the air.
		{"place", OBJECT, "world.createBox('piece', '', %s, -20, 1, 1, 1, 0.5, 0, true, false, 1)", edgesOf(R::PLACE)},
		{"angle", CRATE, "made = false world.setRotation('crate', %s) made = world.getAngle('crate') ~= 0.5", edgesOf(R::ANGLE)},
		// The smallest width and height the rows take make a box of too little area; the smallest
		// taken of the other side's largest.
		{"width", OBJECT, "world.createBox('piece', '', 0, -20, %s, 2e4, 0, 0.5, 0, true, false, 1)",
			edgesOf(R::WIDTH, {{std::nextafter(0.0f, INF), &R::AREA}, {1.0e-11f, nullptr}})},
		{"height", OBJECT, "world.createBox('piece', '', 0, -20, 2e4, %s, 0, 0.5, 0, true, false, 1)",
			edgesOf(R::HEIGHT, {{std::nextafter(0.0f, INF), &R::AREA}, {1.0e-11f, nullptr}})},
		{"radius", OBJECT, "world.createCircle('piece', '', 0, -20, %s, 0, 0.5, 0, true, false, 1)", edgesOf(R::RADIUS)},
		{"vertex", OBJECT, "local v = %s local s = v < 0 and -1 or 1\n"
			"world.clearVertices() world.addVertex(v, 0) world.addVertex(v - s, 0) world.addVertex(v - s, s)\n"
			"world.createPolygon('piece', '', 0, -20, 1, 1, 0, 0.5, 0, true, false, 1)", edgesOf(R::VERTEX)},
		// A box 1 m wide as tall as its area; no box within the extent is larger than the row's
		// largest, which a 2e4 m square meets.
		{"area", OBJECT, "world.createBox('piece', '', 0, -20, 1, %s, 0, 0.5, 0, true, false, 1)",
			edgesOf(R::AREA, {{NO_NUMBER, &R::HEIGHT}}, {R::AREA.highest, std::nextafter(R::AREA.highest, INF)})},
		{"area of the largest square", OBJECT, "local v = %s world.createBox('piece', '', 0, -20, math.sqrt(v), math.sqrt(v), 0, 0.5, 0, true, false, 1)",
			{{R::AREA.highest, nullptr}}},
		// The largest density makes more mass than any body takes.
		{"density", OBJECT, "world.createCircle('piece', '', 0, -20, 0.5, %s, 0.5, 0, true, false, 1)",
			edgesOf(R::DENSITY, {{FLT_MAX, &R::CIRCLE_MASS}})},
		{"friction", OBJECT, "world.createBox('piece', '', 0, -20, 1, 1, 1, %s, 0, true, false, 1)", edgesOf(R::FRICTION)},
		{"restitution", OBJECT, "world.createBox('piece', '', 0, -20, 1, 1, 1, 0.5, %s, true, false, 1)", edgesOf(R::RESTITUTION)},
		// A 1 m square weighs its density.
		{"mass of a box", OBJECT, "world.createBox('piece', '', 0, -20, 1, 1, %s, 0.5, 0, true, false, 1)",
			edgesOf(R::POLYGON_MASS, {{NO_NUMBER, &R::DENSITY}})},
		{"mass of a polygon", OBJECT, "world.clearVertices() world.addVertex(0, 0) world.addVertex(2, 0) world.addVertex(2, 1) world.addVertex(0, 1)\n"
			"world.createPolygon('piece', '', 0, -20, 1, 1, %s / 2, 0.5, 0, true, false, 1)",
			edgesOf(R::POLYGON_MASS, {{NO_NUMBER, &R::DENSITY}})},
		// A circle's mass is its density times pi as Box2D forms it: densities on either side of
		// each bound.
		{"mass of a circle", OBJECT, "world.createCircle('piece', '', 0, -20, 1, %s / math.pi, 0.5, 0, true, false, 1)",
			{{R::CIRCLE_MASS.lowest * 1.000001f, nullptr}, {R::CIRCLE_MASS.lowest * 0.999999f, &R::CIRCLE_MASS},
				{R::CIRCLE_MASS.highest * 0.999999f, nullptr}, {R::CIRCLE_MASS.highest * 1.000001f, &R::CIRCLE_MASS}}},
		// A square of side v and 1.5e-9 kg turns with 2.5e-10 v^2 kg m^2: 1e-16 at 6.32e-4 m.
		{"turning inertia", OBJECT, "local v = %s world.createBox('piece', '', 0, -20, v, v, 1.5e-9 / (v * v), 0.5, 0, true, false, 1)",
			{{6.4e-4f, nullptr}, {6.25e-4f, &R::INERTIA}}},
		{"velocity", CRATE, "world.setVelocity('crate', %s, 0)", edgesOf(R::VELOCITY)},
		{"angular velocity", CRATE, "world.setAngularVelocity('crate', %s)", edgesOf(R::ANGULAR_VELOCITY)},
		{"impulse", CRATE, "world.applyImpulse('crate', 0, %s, 0, -50)", edgesOf(R::IMPULSE)},
		{"force", CRATE, "world.applyForce('crate', %s, 0, 0, -50)", edgesOf(R::FORCE)},
		{"impulse's point", CRATE, "world.applyImpulse('crate', 0, -1e-3, %s, -50)", edgesOf(R::IMPULSE_POINT)},
		{"force's point", CRATE, "world.applyForce('crate', 1e-3, 0, 0, %s)", edgesOf(R::FORCE_POINT)},
		// The speed a body is left with, bounded: half of it set, the other half an impulse at
		// the crate's centre, so that only the two added up pass the bound.
		{"speed", CRATE, "world.setVelocity('crate', 5e5, 0) world.applyImpulse('crate', %s - 5e5, 0, 0, -50)",
			{{R::SPEED.highest, nullptr}, {std::nextafter(R::SPEED.highest, INF), &R::SPEED}}, "impulse"},
		{"angular speed", CRATE, "world.setAngularVelocity('crate', %s)",
			{{R::ANGULAR_SPEED.highest, nullptr}, {std::nextafter(R::ANGULAR_SPEED.highest, INF), &R::ANGULAR_SPEED}}, "angular velocity"},

		// Joints: "a" and "b", 1 m boxes 3 m apart, and the static ground.
		{"anchor", JOINT, "world.createJoint({type = 5, name = 'j', end1 = 'a', end2 = 'b', x1 = %s, y1 = 0, x2 = 0, y2 = 0})", edgesOf(R::ANCHOR)},
		// A rod's anchor held where the number puts it on "a", at (0, -5) and not turned.
		{"anchor in the world", JOINT, "world.createJoint({type = 1, name = 'j', end1 = 'a', end2 = 'b', coordType = 2, x1 = %s, y1 = 0, x2 = 0, y2 = 0})",
			edgesOf(R::HELD_POINT, {{NO_NUMBER, &R::ANCHOR}})},
		// An end's place as a step may leave it, which no call gives a body.
		{"end's place", JOINT, "world.createJoint({type = 1, name = 'j', end1 = 'a', end2 = 'b', x1 = 0, y1 = 0, x2 = 0, y2 = 0})",
			edgesOf(R::END_PLACE), nullptr,
			[](GameLua& world, float x) { world.getBody("a")->SetTransform(b2Vec2(x, -5.0f), 0.0f); }},
		{"axis", JOINT, "world.createJoint({type = 4, name = 'j', end1 = 'a', end2 = 'ground', x1 = 0, y1 = 0, x2 = 0, y2 = 0, worldAxisX = %s, worldAxisY = 1})",
			edgesOf(R::AXIS)},
		{"lower limit", JOINT, "world.createJoint({type = 3, name = 'j', end1 = 'a', end2 = 'b', x1 = 0, y1 = 0, x2 = 0, y2 = 0, lowerLimit = %s})",
			edgesOf(R::LOWER_LIMIT)},
		{"upper limit", JOINT, "world.createJoint({type = 3, name = 'j', end1 = 'a', end2 = 'b', x1 = 0, y1 = 0, x2 = 0, y2 = 0, upperLimit = %s})",
			edgesOf(R::UPPER_LIMIT)},
		{"motor speed", JOINT, "world.createJoint({type = 3, name = 'j', end1 = 'a', end2 = 'b', x1 = 0, y1 = 0, x2 = 0, y2 = 0, motor = true, motorSpeed = %s})",
			edgesOf(R::MOTOR_SPEED)},
		{"motor torque", JOINT, "world.createJoint({type = 3, name = 'j', end1 = 'a', end2 = 'b', x1 = 0, y1 = 0, x2 = 0, y2 = 0, motor = true, maxTorque = %s})",
			edgesOf(R::MOTOR_TORQUE)},
		{"motor torque changed", JOINT_CHANGE, "world.createJoint({type = 3, name = 'j', end1 = 'a', end2 = 'b', x1 = 0, y1 = 0, x2 = 0, y2 = 0, motor = true})\n"
			"world.setJointParameters({name = 'j', maxTorque = %s}) made = world.objects.joints.j.maxTorque ~= 10000",
			edgesOf(R::MOTOR_TORQUE)},
		{"motor force", JOINT, "world.createJoint({type = 4, name = 'j', end1 = 'a', end2 = 'b', x1 = 0, y1 = 0, x2 = 0, y2 = 0, worldAxisX = 1, maxTorque = %s})",
			edgesOf(R::MOTOR_FORCE)},
		// The largest frequency makes a spring stiffer than a float holds.
		{"frequency", JOINT, "world.createJoint({type = 1, name = 'j', end1 = 'a', end2 = 'b', x1 = 0, y1 = 0, x2 = 0, y2 = 0, frequency = %s})",
			edgesOf(R::FREQUENCY, {{FLT_MAX, &R::SPRING_STIFFNESS}})},
		{"damping ratio", JOINT, "world.createJoint({type = 1, name = 'j', end1 = 'a', end2 = 'b', x1 = 0, y1 = 0, x2 = 0, y2 = 0, dampingRatio = %s})",
			edgesOf(R::DAMPING_RATIO, {{FLT_MAX, &R::SPRING_DAMPING}})},
		{"damping ratio changed", JOINT_CHANGE, "world.createJoint({type = 1, name = 'j', end1 = 'a', end2 = 'b', x1 = 0, y1 = 0, x2 = 0, y2 = 0})\n"
			"world.setJointParameters({name = 'j', dampingRatio = %s}) made = world.objects.joints.j.dampingRatio ~= 0.5",
			edgesOf(R::DAMPING_RATIO, {{FLT_MAX, &R::SPRING_DAMPING}})},
		// Between two 1 kg ends, 0.5 (2 pi f)^2 N/m and 2 pi f times the ratio N s/m.
		{"spring stiffness", JOINT, "world.createJoint({type = 1, name = 'j', end1 = 'a', end2 = 'b', x1 = 0, y1 = 0, x2 = 0, y2 = 0, frequency = %s})",
			{{0.0f, nullptr}, {1.0e18f, nullptr}, {1.0e19f, &R::SPRING_STIFFNESS}}},
		{"spring damping", JOINT, "world.createJoint({type = 1, name = 'j', end1 = 'a', end2 = 'b', x1 = 0, y1 = 0, x2 = 0, y2 = 0, frequency = 1, dampingRatio = %s})",
			{{1.0e37f, nullptr}, {1.0e38f, &R::SPRING_DAMPING}}},
		// A hinge of "a" to the ground held where the number puts it on "a": its lever.
		{"anchor's lever", JOINT, "world.createJoint({type = 3, name = 'j', end1 = 'a', end2 = 'ground', x1 = %s, y1 = 0, x2 = 0, y2 = 0})",
			edgesOf(R::LEVER, {{NO_NUMBER, &R::ANCHOR}}, {std::nextafter(0.0f, -INF)})},
		// A weld of "a", whose radius of gyration is sqrt(1/6) m, to the ground, halfway between the
		// points given on each, which are one: 25 radii at 10.2 m.
		{"anchor's lever in radii of gyration", JOINT, "local d = %s * math.sqrt(1 / 6)\n"
			"world.createJoint({type = 2, name = 'j', end1 = 'a', end2 = 'ground', x1 = d, y1 = 0, x2 = d, y2 = -6})",
			{{0.0f, nullptr}, {R::LEVER_RATIO.highest * 0.9999f, nullptr}, {R::LEVER_RATIO.highest * 1.0001f, &R::LEVER_RATIO}}},
	};
}

class RowEdges : public WorldFixture, public testing::WithParamInterface<RowCase>
{
protected:
	RowEdges()
	{
		recordCallbacks();
		run("world.createBox('ground', '', 0, 1, 400, 2, 0, 0.5, 0, true, false, 0)\n"
			"world.createBox('crate', '', 0, -50, 1, 1, 1, 0.5, 0, true, false, 1)\n"
			"world.createBox('a', '', 0, -5, 1, 1, 1, 0.5, 0, true, false, 1)\n"
			"world.createBox('b', '', 3, -5, 1, 1, 1, 0.5, 0, true, false, 1)\n"
			"function reset()\n"
			"  world.removeObject('piece') world.objects.world.piece = nil\n"
			"  world.destroyJoint('j') world.objects.joints = {}\n"
			"  world.clearVertices()\n"
			"  for name, x in pairs({crate = 0, a = 0, b = 3}) do\n"
			"    world.setPosition(name, x, name == 'crate' and -50 or -5) world.setRotation(name, 0)\n"
			"    world.setSleeping(name, true) world.setSleeping(name, false)\n"
			"  end\n"
			"  world.setRotation('crate', 0.5)\n"
			"  made = nil\n"
			"end");
	}

	// The line a refusal by row logs, or the start of the line of a bound.
	std::string expectedLine(const RowCase& c, const PhysicsRange& row) const
	{
		if (c.bounded)
			return std::string(c.subject) + ": its " + c.bounded + " is bounded to keep its " + row.field + " " + row.describe(false) + "\n";
		return std::string(c.subject) + " refused: its " + row.field + " ";
	}
};

// Each row's edges, met through the method that hands its number to the physics: taken without
// a line, or refused (or, for a speed, bounded) with the line that names the subject, the field
// and the range. What is taken stays finite while the world steps.
TEST_P(RowEdges, AreWhereTheRowPutsThem)
{
	const RowCase& c = GetParam();
	for (const Edge& edge : c.edges)
	{
		const std::string value = luaNumber(edge.value);
		run("reset()");
		if (c.setup)
			c.setup(*world, edge.value);
		std::string probe = c.probe;
		for (size_t at = probe.find("%s"); at != std::string::npos; at = probe.find("%s", at + value.size()))
			probe.replace(at, 2, value);
		const std::string log = capture([&] { run(probe); }).debug;
		const bool pushed = std::string(c.subject) == CRATE && probe.find("made") == std::string::npos;
		const bool made = boolean("(made == nil and (world.objects.world.piece ~= nil or (world.objects.joints or {}).j ~= nil)) or made == true");
		if (edge.refusedBy)
		{
			const std::string line = expectedLine(c, *edge.refusedBy);
			EXPECT_NE(std::string::npos, log.find(line)) << c.name << " " << value << ": " << log;
			if (!c.bounded)
			{
				EXPECT_NE(std::string::npos, log.find(" is not " + edge.refusedBy->describe(isPair(edge.refusedBy)) + "\n")) << c.name << " " << value << ": " << log;
				EXPECT_TRUE(pushed || !made) << c.name << " " << value;
			}
		}
		else
		{
			EXPECT_EQ(std::string::npos, log.find("refused")) << c.name << " " << value << ": " << log;
			if (c.bounded)
			{
				EXPECT_EQ(std::string::npos, log.find(" is bounded ")) << c.name << " " << value << ": " << log;
			}
			EXPECT_TRUE(pushed || made) << c.name << " " << value;
		}
		if (c.setup)
			continue;
		const std::string stepped = capture([&] { frames(10); }).debug;
		EXPECT_EQ(0, GameLuaTestAccess::noNumberCatches(*world)) << c.name << " " << value << ": " << stepped;
	}
}

INSTANTIATE_TEST_SUITE_P(PhysicsRanges, RowEdges, testing::ValuesIn(rowCases()), [](const testing::TestParamInfo<RowCase>& info) {
	std::string name = info.param.name;
	for (char& c : name)
		if (!std::isalnum(static_cast<unsigned char>(c)))
			c = '_';
	return name;
});

} // namespace
