#ifndef WORLD_PHYSICSRANGES_H
#define WORLD_PHYSICSRANGES_H

#include <box2d/b2_common.h>
#include <box2d/b2_math.h>
#include <cfloat>
#include <string>

/**
 * The range a number must lie in before the physics library is handed it, named by the field a
 * refusal names; a constant. A number of no value and an infinity lie in no range.
 */
struct PhysicsRange
{
	const char* field;
	float lowest;
	float highest;
	// False where lowest itself is refused: a size must be more than 0.
	bool lowestIncluded = true;

	constexpr bool holds(float value) const					{ return (lowestIncluded ? value >= lowest : value > lowest) && value <= highest; }
	bool holds(const b2Vec2& pair) const					{ return holds(pair.x) && holds(pair.y); }
	// Why the value is refused, worded to follow "refused: ": "its friction -1 is not a number
	// from 0 to 1e+06", "its place (1, inf) is not a pair of numbers from -10000 to 10000".
	std::string fault(float value) const;
	std::string fault(const b2Vec2& pair) const;
	// What the range takes: "a number from 0 to 1e+06", "a number above 0 up to 20000", "a
	// finite number", or of a pair: "a pair of finite numbers".
	std::string describe(bool pair) const;
};

/**
 * Every number a script method, a level entry or a script table the contacts read hands the
 * physics, or that the physics forms of them (a body's mass and speed, a spring's stiffness, a
 * joint's matrix of inverse masses), with the range the checks before the physics hold it to,
 * each with why: what Box2D 2.4.1 asserts or assumes, and what was measured to stay finite under
 * the game's settings (gravity 20 m/s^2, 1/30 s steps, 10 and 10 iterations, linear slop 0.05 m).
 * The checks read their bounds here and word their refusals by these rows. Units: metres,
 * kilograms, seconds, radians. A distance joint's length is no row: it is the distance of its
 * anchors, which the anchor row keeps within the world, and Box2D raises a length below its linear
 * slop to it.
 */
struct PhysicsRanges
{
	// The world's extent on each axis about the origin (m).
	static constexpr float EXTENT = 1.0e4f;
	// The most a body's speed (m/s), turning (rad/s) or motor speed is taken to: far above the 60 m/s
	// and 47 rad/s the solver lets a body keep after a step, far below where momenta overflow.
	static constexpr float MAX_SPEED = 1.0e6f;

	// Where a body is made or moved to: Box2D asserts a finite place, and contacts far out overflow
	// its products and turn every body they reach to no number.
	static constexpr PhysicsRange PLACE{"place", -EXTENT, EXTENT};
	// A body's angle: reduced to one turn before Box2D, which asserts a finite one, takes it.
	static constexpr PhysicsRange ANGLE{"angle", -FLT_MAX, FLT_MAX};
	// A box's width and height: one of 0 or below has faces that point inward and sinks through
	// what it lies on; one reaching beyond the world's extent about its body overflows as a place does.
	static constexpr PhysicsRange WIDTH{"width", 0.0f, 2.0f * EXTENT, false};
	static constexpr PhysicsRange HEIGHT{"height", 0.0f, 2.0f * EXTENT, false};
	// A circle's radius: one of 0 or below rests inside what it touches, or falls out of the world.
	static constexpr PhysicsRange RADIUS{"radius", 0.0f, EXTENT, false};
	// A polygon's point about its body, as the vertex list holds it: within the extent as a place.
	static constexpr PhysicsRange VERTEX{"vertex", -EXTENT, EXTENT};
	// A box's or polygon's area: Box2D asserts one above b2_epsilon when it computes a mass, which
	// the game asks of every body; no shape within the extent is larger than the upper bound.
	static constexpr PhysicsRange AREA{"area", b2_epsilon, 4.0f * EXTENT * EXTENT, false};
	// Box2D asserts a density of 0 or more; the mass it makes is judged by the mass rows.
	static constexpr PhysicsRange DENSITY{"density", 0.0f, FLT_MAX};
	// Box2D mixes two frictions as the root of their product and scales contact impulses by
	// friction and restitution: measured, two touching boxes of friction 1e20 turned to no number,
	// as did 1e19 kg boxes of restitution 1e18; below 0 either does at once.
	static constexpr PhysicsRange FRICTION{"friction", 0.0f, 1.0e6f};
	static constexpr PhysicsRange RESTITUTION{"restitution", 0.0f, 1.0e6f};
	// The mass of a body of any density but 0, dynamic or a static box that can be set free. The
	// solver works with its inverse: measured over 150 steps, a body hinged, slid or welded at a
	// lever of up to 1.5 m to a 1 kg body turned to no number at masses up to 1e-12 kg. The upper
	// bounds were measured on contacts alone; a joint's ends are judged by the determinant row
	// below. A box or polygon resting on another is held by Box2D's two-point block solver, whose
	// matrix of inverse masses loses its inverse to the float range: measured, a 1 x 1.4 m box of
	// 3.75e19 kg resting on a platform turned itself and the platform to no number, a 1 m box from
	// 4.6e19 kg, and every box and polygon tried, alone or stacked, held at 3.5e19; circles, which
	// touch at one point, held at 1e21 on platforms, in piles, on boxes and thrown at 1e6 m/s.
	// Below the bound that matrix still loses precision where the two points lie close together
	// for the body's size (its determinant, the inverse mass times the inverse turning inertia
	// times the squared spread of the points, falls below the smallest float of full precision):
	// measured over 300 steps, upright boxes ten times as tall as wide (0.1 x 1, 0.2 x 2, 0.5 x 5,
	// 1 x 10 m) topple from rest from about 7.5e18 kg, 0.2 x 4 and 0.3 x 6 m from 5.6e18, 0.02 x 2 m
	// from 7.5e17, and a 1 m box centred on a 0.05 m post from 3.2e18, where lighter ones stand;
	// all stay finite. Where that begins turns on what the body stands on, which no check before
	// the physics knows, so it is left to the physics.
	static constexpr PhysicsRange POLYGON_MASS{"mass", 1.0e-9f, 1.0e19f};
	static constexpr PhysicsRange CIRCLE_MASS{"mass", 1.0e-9f, 1.0e20f};
	// The turning inertia about the centre of mass of such a body: Box2D asserts it positive, and a
	// body on a 1.5 m lever turned to no number at up to 1.7e-17 kg m^2. No upper bound holds
	// more than the mass rows and the extent: a 9990 m square of 1e19 kg (1.7e26 kg m^2) held.
	static constexpr PhysicsRange INERTIA{"turning inertia", 1.0e-16f, FLT_MAX};
	// The numbers the contacts read from the scripts' tables at each touch that form the impact
	// published to the scripts and the speed a projectile keeps when it breaks through an object:
	// an object's strength, and the damage and velocity multipliers of a factor set against a
	// material. A number outside its row is read as missing, with a log line: no strength, a
	// multiplier of 1. A damage multiplier up to 1e12 keeps the impact finite, since the mass and
	// speed rows leave a body at most 1e26 kg m/s; the speed kept is bounded by the speed row. An
	// object's defence only lowers the damage, and any number does.
	static constexpr PhysicsRange STRENGTH{"strength", -FLT_MAX, FLT_MAX};
	static constexpr PhysicsRange DAMAGE_MULTIPLIER{"damage multiplier", -1.0e12f, 1.0e12f};
	static constexpr PhysicsRange VELOCITY_MULTIPLIER{"velocity multiplier", -FLT_MAX, FLT_MAX};
	// A velocity set, and an impulse or force applied, must be finite; where they leave the body's
	// speed and turning, the speed rows bound.
	static constexpr PhysicsRange VELOCITY{"velocity", -FLT_MAX, FLT_MAX};
	static constexpr PhysicsRange ANGULAR_VELOCITY{"angular velocity", -FLT_MAX, FLT_MAX};
	static constexpr PhysicsRange IMPULSE{"impulse", -FLT_MAX, FLT_MAX};
	static constexpr PhysicsRange FORCE{"force", -FLT_MAX, FLT_MAX};
	// Where an impulse or force acts: Box2D's turning term multiplies the lever arm by the amount.
	static constexpr PhysicsRange IMPULSE_POINT{"impulse's point", -EXTENT, EXTENT};
	static constexpr PhysicsRange FORCE_POINT{"force's point", -EXTENT, EXTENT};
	// The speed and turning a body is left with by the calls of a frame, impulses and the forces
	// of a step added up, and the speed a projectile keeps when it breaks through an object: not
	// refused but bounded. With the heaviest bodies at the highest friction and restitution,
	// measured finite at these speeds; a 4e19 kg box driven by ten million impulses of 1e6 m/s
	// each into a ground of restitution 1e6 turned both to no number.
	static constexpr PhysicsRange SPEED{"speed", 0.0f, MAX_SPEED};
	static constexpr PhysicsRange ANGULAR_SPEED{"angular speed", 0.0f, MAX_SPEED};

	// A joint's anchors as given (x1, y1, x2, y2): points of an end's own frame, or of the world.
	static constexpr PhysicsRange ANCHOR{"anchor", -FLT_MAX, FLT_MAX};
	// Where a joint holds an end, in the world, and the ends' places: within the extent, as a place.
	static constexpr PhysicsRange HELD_POINT{"anchor in the world", -EXTENT, EXTENT};
	static constexpr PhysicsRange END_PLACE{"end's place", -EXTENT, EXTENT};
	// A slider's axis: Box2D makes it one metre long through its squared length, which overflows
	// beyond 1.8e19 on an axis and leaves an axis of no direction.
	static constexpr PhysicsRange AXIS{"axis", -1.0e18f, 1.0e18f};
	// Angles (rad) or translations (m); a bound far out is one the solver never meets. Their order,
	// and a slider's reach, are judged apart.
	static constexpr PhysicsRange LOWER_LIMIT{"lower limit", -FLT_MAX, FLT_MAX};
	static constexpr PhysicsRange UPPER_LIMIT{"upper limit", -FLT_MAX, FLT_MAX};
	// A motor's speed (rad/s, m/s), as a body's: measured, a hinge driving a 0.02 m circle of
	// 1.3e-8 kg at 1e30 rad/s turned it and its post to no number; up to 1e25 rad/s held.
	static constexpr PhysicsRange MOTOR_SPEED{"motor speed", -MAX_SPEED, MAX_SPEED};
	// The most torque (N m) or force (N) a motor uses: Box2D clamps the motor's impulse between the
	// bound and its negative, so a negative bound is a constant push whatever speed is asked, which
	// turned small light wheels to no number; up to the bound, at the motor speeds above, held.
	static constexpr PhysicsRange MOTOR_TORQUE{"motor torque", 0.0f, 1.0e30f};
	static constexpr PhysicsRange MOTOR_FORCE{"motor force", 0.0f, 1.0e30f};
	// A spring's frequency (Hz); 0 and below make a rigid rod.
	static constexpr PhysicsRange FREQUENCY{"frequency", -FLT_MAX, FLT_MAX};
	// A spring's damping ratio: one below 0 feeds the spring energy, and bobs hanging at ratios of
	// -1 and -1.05 turned to no number.
	static constexpr PhysicsRange DAMPING_RATIO{"damping ratio", 0.0f, FLT_MAX};
	// The stiffness (N/m) and damping (N s/m) Box2D takes, formed of the frequency, the damping
	// ratio and the ends' masses: its soft constraint divides by them.
	static constexpr PhysicsRange SPRING_STIFFNESS{"spring stiffness", 0.0f, FLT_MAX};
	static constexpr PhysicsRange SPRING_DAMPING{"spring damping", 0.0f, FLT_MAX};
	// How far (m) a weld, revolute or prismatic joint holds its anchor from a moving end's centre of
	// mass, a slider's reach added on its first end. Box2D moves a body at most 2 m a step (60 m/s)
	// but corrects these joints' positions without bound: a point swinging under gravity through
	// twice its lever reaches 60 m/s at a 45 m lever; measured, a slider of 0.1 m circles left the
	// world from 47 m, welded pairs from 130 m, a hinge from 205 m.
	static constexpr PhysicsRange LEVER{"anchor's lever", 0.0f, 20.0f};
	// The same lever in radii of gyration of the end, for a weld or prismatic joint: both solve the
	// end's turning with its movement at the anchor in single precision, and the determinant of that
	// system is lost to rounding near 80 radii; measured, welds to a static end failed from 80
	// radii, sliders from 57, and from 43 against a body 1200 times heavier.
	static constexpr PhysicsRange LEVER_RATIO{"anchor's lever in radii of gyration", 0.0f, 25.0f};
	// A weld, hinge or slider holds its ends by solving at each step a system whose matrix is
	// formed of their inverse masses (1/kg) and inverse turning inertias (1/(kg m^2)); Box2D
	// inverts its determinant in single precision. With M the sum of the ends' inverse masses and
	// I that of their inverse inertias, the determinant is at least M^2 for a hinge, M I for a
	// slider, and M^2 I for a weld or a slider whose limit is on, which against the limit holds
	// the slide too (M and M^2 where neither end turns), whatever the levers, and exactly that
	// with one end static. Below 1/FLT_MAX (2.9e-39) its inverse is beyond the float range and
	// both ends turn to no number at every step; once it rounds to 0 the joint holds nothing.
	// Measured over 150 steps with 1 x 1, 0.5 x 5, 0.2 x 2 and 5 x 5 m boxes and 0.5 m circles,
	// held at their centre or 0.4 m from it by a static post or by a body as heavy, each failed
	// where its determinant fell below 2.9e-39: a 1 m box welded to the post from 1.33e13 kg,
	// holding nothing from 2e15 kg; a 5 m box from 4.9e12; a circle hinged to it from 2.05e19 kg;
	// a 5 m box on a slider from 1e19, and against the slider's limit as if welded. The bound is
	// the smallest float of full precision, four times that: a 1 m box is welded up to 8e12 kg, a
	// 0.5 m circle hinged up to 9.2e18. Every joint these bounds take held, levers up to 19 m.
	static constexpr PhysicsRange JOINT_DETERMINANT{"ends' inverse-mass determinant", FLT_MIN, FLT_MAX};
};

#endif
