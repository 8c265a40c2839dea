/*
 * Builds the game's physics objects from script calls. Each requested shape and its settings are
 * checked against the physics range rows, and anything out of range is logged and refused. An
 * accepted object gets a Lua table in the world table, a RenderObjectData record and, through
 * changePhysics, its Box2D body. Changes made while the world is locked wait in a queue that
 * runWaitingChanges runs later, and a record's pose stays marked waiting until its body exists.
 * Removal drops a record from the lookup tables at once, but its body and the record itself go
 * only in a queued change.
 */
#include <world/GameLua.h>

#include <game/CompoSprite.h>
#include <game/Resources.h>
#include <game/SpriteSheet.h>
#include <lang/Debug.h>
#include <lang/Truncate.h>
#include <world/PolygonHull.h>
#include <world/RenderObjectData.h>
#include <cmath>
#include <type_traits>

namespace {

// A box of this density is static yet keeps the density on its fixture (kg/m^2).
const float STATIC_BOX_DENSITY = 100.0f;
// Angular damping of every body, and of projectile circles and polygons (1/s).
const float ANGULAR_DAMPING = 1.0f;
const float PROJECTILE_ANGULAR_DAMPING = 2.0f;
// The mass (kg) that object parameter 2 gives a body of density 0 when it makes it dynamic: Box2D
// leaves such a body without mass, so it would take no gravity and no contact. Centred where the
// shape's area is, with no turning inertia, so it does not turn, as the library's earlier
// versions made such a body.
const float UNMASSED_BODY_MASS = 1.0f;

// Density 100 also makes a static box, yet its fixture keeps that density. A 2 by 1 box at density
// 100 therefore still has a computed mass of 200 kg, which addObject stores as dynamicMass, while
// the table's "mass" reads 0.
bool isStaticBox(float density)
{
	return density == 0.0f || density == STATIC_BOX_DENSITY;
}

// The z part of (a - o) x (b - o), positive when o, a, b turn counter-clockwise. For o = (0,0), a
// = (1,0), b = (0,1): 1*1 - 0*0 = 1.
float cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b)
{
	return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Twice the area of the polygon (square metres), positive for Box2D's counter-clockwise order.
float doubleArea(const b2PolygonShape& shape)
{
	// Fans triangles out from vertex 0. The unit square (0,0),(1,0),(1,1),(0,1) gives 1 + 1 = 2,
	// twice its area of 1. Fewer than three vertices leave the loop unrun, giving 0.
	float area = 0.0f;
	for (int i = 1; i + 1 < shape.m_count; ++i)
		area += cross(shape.m_vertices[0], shape.m_vertices[i], shape.m_vertices[i + 1]);
	return area;
}

// These two overloads let the isMakeableBody template pick the mass row by shape type at compile
// time.
const PhysicsRange& massRow(const b2PolygonShape&)
{
	return PhysicsRanges::POLYGON_MASS;
}

const PhysicsRange& massRow(const b2CircleShape&)
{
	return PhysicsRanges::CIRCLE_MASS;
}

// The turning inertia about the centre of mass (kg m^2) of a body of this one fixture, formed
// operation by operation as Box2D forms it, so that its rounding is judged too: Box2D asserts
// when the result is not positive. None for a fixture of no mass: such a body, set free, does not
// turn.
float centredInertia(const b2MassData& mass)
{
	// Also keeps the division on the next lines from dividing by zero.
	if (mass.mass == 0.0f)
		return 0.0f;
	b2Vec2 centre = mass.mass * mass.center;
	centre *= 1.0f / mass.mass;
	// Shifts the inertia from the body origin to the centre of mass. Mass 2, centre (0.5, 0), I
	// 1.5 gives 1.5 - 2*0.25 = 1.0.
	return mass.I - mass.mass * b2Dot(centre, centre);
}

} // namespace

/** How a body and its one fixture are made: metres, kilograms per square metre, 1/s. */
struct GameLua::BodySettings
{
	bool isStatic;
	float x;
	float y;
	float density;
	float friction;
	float restitution;
	float angularDamping;
	// Together with triggersSensors, this goes only into the fixture's user data. createBody does
	// not set it on the fixture definition.
	bool collisionEnabled;
	bool triggersSensors;
};

// Checks run in this order: place, friction, restitution, density, area (polygons only), then mass
// and inertia. The first failure logs through takes and returns false.
template <class Shape>
bool GameLua::isMakeableBody(const lang::String& name, const Shape& shape, const BodySettings& settings)
{
	if (!takes(name, PhysicsRanges::PLACE, b2Vec2(settings.x, settings.y)) || !takes(name, PhysicsRanges::FRICTION, settings.friction)
		|| !takes(name, PhysicsRanges::RESTITUTION, settings.restitution) || !takes(name, PhysicsRanges::DENSITY, settings.density))
		return false;
	// Box2D asserts on a box or polygon of too small an area when it computes its mass.
	if constexpr (std::is_same_v<Shape, b2PolygonShape>)
		if (!takes(name, PhysicsRanges::AREA, 0.5f * doubleArea(shape)))
			return false;
	// Every density but 0 makes a dynamic body, or a static box that object parameter 2 can make
	// dynamic; at density 0 parameter 2 gives the body UNMASSED_BODY_MASS without turning inertia.
	if (settings.density == 0.0f)
		return true;
	// A static box of density 100 is judged here too, since its fixture keeps a mass that object
	// parameter 2 can later set free.
	b2MassData mass;
	shape.ComputeMass(&mass, settings.density);
	return takes(name, massRow(shape), mass.mass) && takes(name, PhysicsRanges::INERTIA, centredInertia(mass));
}

// Logs the refusal under the object's name, so every caller only has to return on false.
bool GameLua::takes(const lang::String& name, const PhysicsRange& row, float value)
{
	if (row.holds(value))
		return true;
	lang::Debug::printf("Object %s refused: %s\n", name.c_str(), row.fault(value).c_str());
	return false;
}

bool GameLua::takes(const lang::String& name, const PhysicsRange& row, const b2Vec2& pair)
{
	if (row.holds(pair))
		return true;
	lang::Debug::printf("Object %s refused: %s\n", name.c_str(), row.fault(pair).c_str());
	return false;
}

bool GameLua::boxShape(const lang::String& name, float width, float height, b2PolygonShape& shape)
{
	if (!takes(name, PhysicsRanges::WIDTH, width) || !takes(name, PhysicsRanges::HEIGHT, height))
		return false;
	// SetAsBox takes half-extents. Width 2 and height 1 give corners at (+-1, +-0.5) about the
	// body origin.
	shape.SetAsBox(width * 0.5f, height * 0.5f);
	return true;
}

bool GameLua::circleShape(const lang::String& name, float radius, b2CircleShape& shape)
{
	if (!takes(name, PhysicsRanges::RADIUS, radius))
		return false;
	shape.m_radius = radius;
	return true;
}

// Reads the whole vertex list that addVertex appends to. That list is emptied only by
// clearVertices, so points from an earlier polygon remain unless the script clears them first.
bool GameLua::polygonShape(const lang::String& name, b2PolygonShape& shape) const
{
	for (const b2Vec2& vertex : m_vertices)
		if (!takes(name, PhysicsRanges::VERTEX, vertex))
			return false;
	const PolygonHull hull(m_vertices.data(), m_vertices.size());
	if (const char* reason = hull.reason())
	{
		lang::Debug::printf("Polygon %s refused: %d points, %s\n", name.c_str(), m_vertices.size(), reason);
		return false;
	}
	shape.Set(m_vertices.data(), m_vertices.size());
	return true;
}

// Both entries of states start at the spawn point with angle 0. radius starts at -1 and is set
// only by createCircleLua. staticBody starts true until addObject sets it.
GameLua::RenderObjectData::RenderObjectData(const lang::String& objectName, const lua::LuaTable& scriptTable, b2Body* objectBody, float x, float y, float z) :
	name(objectName), table(scriptTable), body(objectBody), sprite(nullptr), compoSprite(nullptr), texture(nullptr),
	states{{x, y, 0.0f}, {x, y, 0.0f}}, radius(-1.0f), width(0.0f), height(0.0f), renderX(x), renderY(y), renderAngle(0.0f),
	scale{1.0f, 1.0f, 1.0f, 1.0f}, isCompoSprite(false), flag8(false), flag9(false), flag10(false), flag11(false), flag12(false),
	flag14(false), gettingUp(false), getUpTimer(0.0f), isProjectile(false), rolls(false), damageOverTime(false), flag13(false),
	material(0), hasPendingVelocity(false), pendingVelocity(0.0f, 0.0f), zOrder(z), wasAwake(true), hazardContacts(0),
	jointDestroyPending(false), jointDestroyTimer(0.0f), hazardTouches(0), hitMarked(false), hitThreshold(0.0f), hitAmount(0.0f),
	param7(0.0f), param6(0.0f), param4(0.0f), param3(0.0f), damageStateFlag(0), damageStateValues{},
	wobbling(false), wobbleTime(0.0f), wobbleValue(0.0f), wobbleAmplitude(0.0f), wobbleSpeedOffset(0.0f), wobbleFactor(0.0f),
	staticBody(true), dynamicMass(0.0f), massCentre(0.0f, 0.0f), centralInertia(0.0f)
{
}

// Returns null silently for an unknown name; recordOf is the variant that logs it.
GameLua::RenderObjectData* GameLua::findRecord(const lang::String& name) const
{
	RenderObjectData* const* record = m_objects.find(name);
	return record ? *record : nullptr;
}

GameLua::RenderObjectData* GameLua::recordOf(const lang::String& name) const
{
	RenderObjectData* record = findRecord(name);
	if (!record)
		lang::Debug::printf("Body name : %s\n", name.c_str());
	return record;
}

b2Body* GameLua::getBody(const lang::String& name)
{
	RenderObjectData* record = recordOf(name);
	return record ? record->body : nullptr;
}

// A linear scan of every record. Bodies made by createBox, createCircle or createPolygon have no
// record, so they yield the empty string.
lang::String GameLua::getBodyName(const b2Body* body) const
{
	for (const auto& pair : m_objects)
		if (pair.value->body == body)
			return pair.key;
	return lang::String("");
}

const std::vector<GameLua::RenderObjectData*>& GameLua::recordsInTableOrder()
{
	// putRecord, destroyObject and clearWorld bump m_objectsVersion, so the list is rebuilt only
	// after the map has changed.
	if (m_recordListVersion != m_objectsVersion)
	{
		m_recordList.clear();
		for (const auto& pair : m_objects)
			m_recordList.push_back(pair.value);
		m_recordListVersion = m_objectsVersion;
	}
	return m_recordList;
}

lua::LuaTable GameLua::worldTable()
{
	if (!m_objectsTable.isTable("world"))
		m_objectsTable.setTable("world", lua::LuaTable(state()));
	return m_objectsTable.getTable("world");
}

void GameLua::changePhysics(std::function<void()> change)
{
	// Box2D refuses body and joint changes during a step, so they wait in m_waitingChanges for
	// runWaitingChanges.
	if (m_world->IsLocked())
	{
		m_waitingChanges.push_back(std::move(change));
		return;
	}
	change();
	rethrowContactFailure();
}

void GameLua::changePose(RenderObjectData* record, const b2Transform& pose, std::function<void()> change)
{
	// Set before the change is queued, so code that reads the pose while the body is missing or
	// stale can use waitingPose instead.
	record->poseWaiting = true;
	record->waitingPose = pose;
	changePhysics([record, change] {
		change();
		record->poseWaiting = false;
	});
}

void GameLua::runWaitingChanges()
{
	std::vector<std::function<void()>> changes;
	// Iterates a local list, so any change queued while these run lands in a fresh
	// m_waitingChanges rather than in the vector being looped over.
	changes.swap(m_waitingChanges);
	for (const auto& change : changes)
		change();
}

// Makes a body with exactly one fixture. The user data pointer stays owned by the fixture until
// destroyBody deletes it.
b2Body* GameLua::createBody(const b2Shape& shape, const BodySettings& settings, FixtureUserData* userData)
{
	b2BodyDef bodyDef;
	bodyDef.type = settings.isStatic ? b2_staticBody : b2_dynamicBody;
	bodyDef.position.Set(settings.x, settings.y);
	bodyDef.angularDamping = settings.angularDamping;
	b2Body* body = m_world->CreateBody(&bodyDef);

	b2FixtureDef fixtureDef;
	fixtureDef.shape = &shape;
	fixtureDef.density = settings.density;
	fixtureDef.friction = settings.friction;
	fixtureDef.restitution = settings.restitution;
	fixtureDef.userData.pointer = reinterpret_cast<uintptr_t>(userData);
	body->CreateFixture(&fixtureDef);
	return body;
}

// Returns null on refusal. No record or table is made, so the body is found only through the
// returned pointer.
b2Body* GameLua::createBox(const lang::String& name, float x, float y, float width, float height, float density, float friction, float restitution, bool collisionEnabled)
{
	b2PolygonShape shape;
	const BodySettings settings{isStaticBox(density), x, y, density, friction, restitution, ANGULAR_DAMPING, collisionEnabled, false};
	if (!boxShape(name, width, height, shape) || !isMakeableBody(name, shape, settings))
		return nullptr;
	return createBody(shape, settings, new FixtureUserData{name, collisionEnabled, 0, false});
}

b2Body* GameLua::createCircle(const lang::String& name, float x, float y, float radius, float density, float friction, float restitution, bool collisionEnabled, bool triggersSensors)
{
	b2CircleShape shape;
	const BodySettings settings{density == 0.0f, x, y, density, friction, restitution, ANGULAR_DAMPING, collisionEnabled, triggersSensors};
	if (!circleShape(name, radius, shape) || !isMakeableBody(name, shape, settings))
		return nullptr;
	return createBody(shape, settings, new FixtureUserData{name, collisionEnabled, 0, triggersSensors});
}

b2Body* GameLua::createPolygon(const lang::String& name, float x, float y, float density, float friction, float restitution, bool collisionEnabled)
{
	b2PolygonShape shape;
	const BodySettings settings{density == 0.0f, x, y, density, friction, restitution, ANGULAR_DAMPING, collisionEnabled, false};
	if (!polygonShape(name, shape) || !isMakeableBody(name, shape, settings))
		return nullptr;
	return createBody(shape, settings, new FixtureUserData{name, collisionEnabled, 0, false});
}

void GameLua::putRecord(const lang::String& name, RenderObjectData* record)
{
	m_objects.put(name, record);
	++m_objectsVersion;
}

void GameLua::removeReusedName(const lang::String& name)
{
	if (!findRecord(name))
		return;
	lang::Debug::printf("Object %s already exists: the old one is removed\n", name.c_str());
	removeObject(name);
}

template <class Shape>
GameLua::RenderObjectData* GameLua::addObject(const lang::String& name, const lang::String& sprite, const char* type, const Shape& shape, const BodySettings& settings, float zOrder)
{
	// Runs only after the caller's checks passed, so a refused object leaves an existing object of
	// the same name untouched. The old object's joints and table entries are gone before the new
	// table takes its name.
	removeReusedName(name);
	// The body's mass as Box2D will give it, known before the body exists.
	b2MassData mass;
	shape.ComputeMass(&mass, settings.density);

	lua::LuaTable table(state());
	table.setString("name", name);
	table.setString("sprite", sprite);
	table.setString("type", type);
	table.setNumber("x", settings.x);
	table.setNumber("y", settings.y);
	table.setNumber("angle", 0.0f);
	table.setNumber("density", settings.density);
	table.setNumber("friction", settings.friction);
	table.setNumber("restitution", settings.restitution);
	// Scripts see 0 for a static body. dynamicMass below keeps what the body would weigh if made
	// dynamic.
	table.setNumber("mass", settings.isStatic ? 0.0f : mass.mass);
	table.setNumber("xVel", 0.0f);
	table.setNumber("yVel", 0.0f);
	table.setNumber("z_order", zOrder);
	table.setNumber("animTimer", 0.0f);
	table.setNumber("animFrame", 1.0f);
	table.setNumber("animThresholdTimer", 0.0f);
	worldTable().setTable(name, table);

	RenderObjectData* record = new RenderObjectData(name, table, nullptr, settings.x, settings.y, zOrder);
	record->staticBody = settings.isStatic;
	// A density 0 body has a Box2D mass of 0, so the fixed UNMASSED_BODY_MASS stands in for it
	// when the body is set free.
	record->dynamicMass = settings.density == 0.0f ? UNMASSED_BODY_MASS : mass.mass;
	record->massCentre = mass.center;
	record->centralInertia = centredInertia(mass);
	// The shape is copied: a polygon's vertex list may change before a waiting change runs.
	changePose(record, b2Transform(b2Vec2(settings.x, settings.y), b2Rot(0.0f)), [this, record, shape, settings] {
		// record->body stays null until this runs, which may be after the world unlocks.
		record->body = createBody(shape, settings, new FixtureUserData{record->name, settings.collisionEnabled, 0, settings.triggersSensors, record});
	});
	return record;
}

void GameLua::enterObject(RenderObjectData* record, const lang::String& sprite, bool fromSheet, bool isProjectile)
{
	assignSprite(*record, sprite, fromSheet);
	putRecord(record->name, record);
	record->isProjectile = isProjectile;
	// "ground" enters no z-order layer. Others go to the layer of their truncated z, so a zOrder
	// of 2.7 lands in layer 2.
	if (record->name != "ground")
		m_zOrder[lang::truncateTo<int>(record->zOrder)].add(record->name);
}

void GameLua::setSize(RenderObjectData& record, float width, float height)
{
	record.table.setNumber("width", width);
	record.table.setNumber("height", height);
	record.width = width;
	record.height = height;
}

void GameLua::createBoxLua(const lang::String& name, const lang::String& sprite, float x, float y, float width, float height, float density, float friction, float restitution, bool collisionEnabled, bool isProjectile, float zOrder)
{
	b2PolygonShape shape;
	const BodySettings settings{isStaticBox(density), x, y, density, friction, restitution, ANGULAR_DAMPING, collisionEnabled, false};
	if (!boxShape(name, width, height, shape) || !isMakeableBody(name, shape, settings))
		return;
	// addObject runs only after both checks pass, so nothing is removed or created for a refused
	// box.
	RenderObjectData* record = addObject(name, sprite, "box", shape, settings, zOrder);
	setSize(*record, width, height);
	enterObject(record, sprite, false, isProjectile);
}

void GameLua::createCircleLua(const lang::String& name, const lang::String& sprite, float x, float y, float radius, float density, float friction, float restitution, bool collisionEnabled, bool isProjectile, float zOrder)
{
	b2CircleShape shape;
	const float damping = isProjectile ? PROJECTILE_ANGULAR_DAMPING : ANGULAR_DAMPING;
	// For circles, isProjectile doubles as triggersSensors and also picks the stronger angular
	// damping.
	const BodySettings settings{density == 0.0f, x, y, density, friction, restitution, damping, collisionEnabled, isProjectile};
	if (!circleShape(name, radius, shape) || !isMakeableBody(name, shape, settings))
		return;
	RenderObjectData* record = addObject(name, sprite, "circle", shape, settings, zOrder);
	record->table.setNumber("radius", radius);
	record->radius = radius;
	// Only circles are marked as rolling here.
	record->rolls = true;
	enterObject(record, sprite, false, isProjectile);
	// Only circles enter m_projectiles; createPolygonLua keeps isProjectile on the record alone.
	if (isProjectile)
		m_projectiles.put(name, record);
}

void GameLua::createPolygonLua(const lang::String& name, const lang::String& sprite, float x, float y, float width, float height, float density, float friction, float restitution, bool collisionEnabled, bool isProjectile, float zOrder)
{
	b2PolygonShape shape;
	const float damping = isProjectile ? PROJECTILE_ANGULAR_DAMPING : ANGULAR_DAMPING;
	const BodySettings settings{density == 0.0f, x, y, density, friction, restitution, damping, collisionEnabled, false};
	if (!polygonShape(name, shape) || !isMakeableBody(name, shape, settings))
		return;
	RenderObjectData* record = addObject(name, sprite, "polygon", shape, settings, zOrder);
	setSize(*record, width, height);
	// Polygons look their sprite up in a sprite sheet, unlike boxes and circles.
	enterObject(record, sprite, true, isProjectile);
}

void GameLua::assignSprite(RenderObjectData& record, const lang::String& sprite, bool fromSheet)
{
	record.spriteName = sprite;
	record.sprite = nullptr;
	// A compo sprite takes precedence. An empty name leaves both sprite pointers null.
	record.compoSprite = m_resources->getCompoSprite(sprite);
	record.isCompoSprite = record.compoSprite != nullptr;
	if (record.isCompoSprite || sprite.length() == 0)
		return;
	if (!fromSheet)
	{
		record.sprite = m_resources->getSprite(sprite);
		return;
	}
	// The same name serves as both the sheet name and the frame name within it.
	game::SpriteSheet* sheet = m_resources->getSpriteSheet(sprite);
	if (sheet)
		record.sprite = sheet->getSprite(sprite);
	else
		lang::Debug::printf("Sprite not found: %s\n", sprite.c_str());
}

void GameLua::clearVertices()
{
	m_vertices.resize(0, b2Vec2_zero);
}

void GameLua::addVertex(float x, float y)
{
	m_vertices.add(b2Vec2(x, y));
}

void GameLua::removeObject(const lang::String& name)
{
	// dropJointsOf runs with false, since Box2D's DestroyBody also destroys every joint attached
	// to the body. It runs even when no record has the name.
	if (RenderObjectData* record = findRecord(name))
		destroyObject(record);
	dropJointsOf(name, false);
}

void GameLua::destroyBody(b2Body* body)
{
	// The body goes before the fixture user data: destroying it ends its touching contacts, and
	// the contact-end callback still reads the user data and the record.
	std::vector<FixtureUserData*> userData;
	// The pointers are collected first because the fixtures are freed along with the body.
	for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
		userData.push_back(reinterpret_cast<FixtureUserData*>(fixture->GetUserData().pointer));
	m_world->DestroyBody(body);
	for (FixtureUserData* data : userData)
		delete data;
}

void GameLua::destroyObject(RenderObjectData* record)
{
	const lang::String name = record->name;
	m_projectiles.remove(name);
	m_damageOverTime.remove(name);
	m_objects.remove(name);
	++m_objectsVersion;
	// Uses the same truncated zOrder as enterObject. For "ground" the search finds nothing.
	lang::Array<lang::String>& layer = m_zOrder[lang::truncateTo<int>(record->zOrder)];
	for (int i = 0; i < layer.size(); ++i)
	{
		if (layer[i] == name)
		{
			layer.remove(i);
			break;
		}
	}
	// Starts the destroy timer on each object left at the other end of a destroy link to this one.
	releaseDestroyLinks(name);
	// The record outlives its place in the tables until its body has gone.
	changePhysics([this, record] {
		destroyBody(record->body);
		delete record;
	});
}

void GameLua::clearWorld()
{
	// The records are gathered before the map is cleared, so the queued change can still delete
	// them after their bodies are gone.
	std::vector<RenderObjectData*> records;
	for (const auto& pair : m_objects)
		records.push_back(pair.value);
	m_objects.clear();
	++m_objectsVersion;
	m_projectiles.clear();
	m_damageOverTime.clear();
	m_joints.clear();
	m_destroyLinks.clear();
	m_zOrder = lang::Hashtable<int, lang::Array<lang::String>>();
	changePhysics([this, records] {
		// True only while the bodies are being destroyed.
		m_clearingWorld = true;
		// Every body goes, also those made without an object record.
		for (b2Body* body = m_world->GetBodyList(); body;)
		{
			// Read before destroyBody, which frees the body and its link in the list.
			b2Body* next = body->GetNext();
			destroyBody(body);
			body = next;
		}
		m_clearingWorld = false;
		for (RenderObjectData* record : records)
			delete record;
	});
}
