/*
 * Turns Box2D contact callbacks into damage, hit marks, hazard counts and script calls for the
 * game's objects. BeginContact and EndContact run the touch handlers inside guardScript and store
 * any other exception in m_contactFailure; rethrowContactFailure raises and clears it once the
 * step has returned, and while it is set, later callbacks do nothing. beginTouch sorts each
 * touching pair into projectile against projectile, projectile against object, or object against
 * object. Each path takes an impact from momentum divided by m_impactDivisor, lowers the Lua
 * table's strength, marks hits and calls a script. Strengths and multipliers pass through
 * judgedNumber, so a missing or out-of-range value falls back instead of reaching the damage sums.
 */
#include <world/GameLua.h>

#include <world/RenderObjectData.h>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace {

// A hit marks an object with the impact times this factor, at most the cap.
const float HIT_FACTOR = 0.02f;
const float HIT_CAP = 0.1f;
// Block score per whole point of damage.
const float SCORE_PER_DAMAGE = 10.0f;
// Share of the breaking strength a legacy projectile keeps as speed.
const float LEGACY_BREAK_THROUGH_FACTOR = 1.75f;

GameLua::FixtureUserData* userDataOf(b2Fixture* fixture)
{
	return reinterpret_cast<GameLua::FixtureUserData*>(fixture->GetUserData().pointer);
}

void markHit(GameLua::RenderObjectData& record, float amount)
{
	// A mark needs more than the record's threshold. A later, larger mark overwrites the amount,
	// and so does a smaller one that still clears the threshold.
	if (amount <= record.hitThreshold)
		return;
	record.hitMarked = true;
	record.hitAmount = amount;
}

// For example, an impact of 3 marks 0.06, while any impact of 5 or more is held at the 0.1 cap.
float hitAmount(float impact)
{
	return std::min(impact * HIT_FACTOR, HIT_CAP);
}

} // namespace

// A fixture without user data never blocks a contact; otherwise both sides must have collision
// enabled.
bool GameLua::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
	const FixtureUserData* a = userDataOf(fixtureA);
	const FixtureUserData* b = userDataOf(fixtureB);
	return (!a || a->collisionEnabled) && (!b || b->collisionEnabled);
}

void GameLua::BeginContact(b2Contact* contact)
{
	// Once a failure is stored, every further begin and end in the same step is skipped until
	// rethrowContactFailure clears it.
	if (m_editing || m_clearingWorld || m_contactFailure)
		return;
	// A script's failure (a table without the values the damage needs) is logged and the step
	// goes on. Box2D cannot be unwound mid-step: any other failure waits until the step has returned.
	try
	{
		guardScript("contact", [&] { beginTouch(contact); });
	}
	catch (...)
	{
		m_contactFailure = std::current_exception();
	}
}

void GameLua::EndContact(b2Contact* contact)
{
	if (m_editing || m_clearingWorld || m_loadingLevel || m_contactFailure)
		return;
	try
	{
		guardScript("contact", [&] { endTouch(contact); });
	}
	catch (...)
	{
		m_contactFailure = std::current_exception();
	}
}

void GameLua::PreSolve(b2Contact*, const b2Manifold*)
{
}

void GameLua::PostSolve(b2Contact*, const b2ContactImpulse*)
{
}

// The stored failure is cleared before it is raised, so the next step starts without it.
void GameLua::rethrowContactFailure()
{
	if (!m_contactFailure)
		return;
	std::exception_ptr failure = m_contactFailure;
	m_contactFailure = nullptr;
	std::rethrow_exception(failure);
}

std::optional<float> GameLua::judgedNumber(const lang::String& name, const lua::LuaTable& table, const lang::String& key, const PhysicsRange& row, const char* missing, const char* against)
{
	if (!table.isNumber(key))
		return std::nullopt;
	const float value = table.getNumber(key);
	// A value outside the row is logged and then treated the same as an absent one.
	if (row.holds(value))
		return value;
	// Once while it repeats: the contacts read these tables at every touch.
	m_scriptErrors.log("contact", std::string("Object ") + name.c_str() + (against ? std::string(", against ") + against : std::string()) + ": "
		+ row.fault(value) + "; read as " + missing);
	return std::nullopt;
}

float GameLua::multiplier(const lang::String& name, const lua::LuaTable& factors, const lang::String& material, const PhysicsRange& row)
{
	// A material missing from the factors, or a factor out of range, reads as 1, which leaves
	// damage or speed unscaled.
	return judgedNumber(name, factors, material, row, "1", material.c_str()).value_or(1.0f);
}

b2Vec2 GameLua::breakThroughVelocity(const RenderObjectData& projectile, double share, const b2Vec2& velocity) const
{
	// The scaled velocity is treated as a new velocity, so speedShare may shorten it further to
	// keep the projectile within the speed bound.
	const MotionChange change{"break-through velocity", share * velocity.x, share * velocity.y, 0.0, true, false};
	const double kept = speedShare(projectile, *projectile.body, change);
	return b2Vec2(static_cast<float>(change.velocityX * kept), static_cast<float>(change.velocityY * kept));
}

bool GameLua::touchingRecords(b2Contact* contact, RenderObjectData*& a, RenderObjectData*& b)
{
	const FixtureUserData* dataA = userDataOf(contact->GetFixtureA());
	const FixtureUserData* dataB = userDataOf(contact->GetFixtureB());
	// Both fixtures need a record and a table in the world table; otherwise the touch is ignored.
	if (!dataA || !dataB || !dataA->record || !dataB->record)
		return false;
	lua::LuaTable world = worldTable();
	if (!world.isTable(dataA->name) || !world.isTable(dataB->name))
		return false;
	a = dataA->record;
	b = dataB->record;
	return true;
}

void GameLua::beginTouch(b2Contact* contact)
{
	RenderObjectData* a;
	RenderObjectData* b;
	// An object removed earlier in this step keeps its body until the step ends, but touches nothing more.
	if (!touchingRecords(contact, a, b) || findRecord(a->name) != a || findRecord(b->name) != b)
		return;
	// A body the step has turned to no number does no damage; the frame puts it back after the step.
	if (!hasFiniteMotion(*a->body) || !hasFiniteMotion(*b->body))
		return;
	lua::LuaTable world = worldTable();
	const lang::String materialA = world.getTable(a->name).getString("material");
	const lang::String materialB = world.getTable(b->name).getString("material");
	if (a->isProjectile && b->isProjectile)
		projectileAgainstProjectile(*a, *b);
	else if (a->isProjectile)
		projectileAgainstObject(contact, *a, *b, materialB);
	else if (b->isProjectile)
		projectileAgainstObject(contact, *b, *a, materialA);
	else
		objectAgainstObject(*a, *b, materialA, materialB);
}

void GameLua::projectileAgainstProjectile(RenderObjectData& a, RenderObjectData& b)
{
	// On equal speeds b counts as the faster one. Both projectiles receive the same hit amount.
	const b2Body* faster = a.body->GetLinearVelocity().LengthSquared() > b.body->GetLinearVelocity().LengthSquared() ? a.body : b.body;
	const float impact = faster->GetLinearVelocity().Length() * faster->GetMass() / m_impactDivisor;
	const float hit = hitAmount(impact);
	// A projectile with flag11 set keeps no hit mark.
	if (!a.flag11)
		markHit(a, hit);
	if (!b.flag11)
		markHit(b, hit);
	callScript("projectileCollision", a.name, b.name, impact, 0.0f);
}

void GameLua::projectileAgainstObject(b2Contact* contact, RenderObjectData& projectile, RenderObjectData& object, const lang::String& objectMaterial)
{
	lua::LuaTable world = worldTable();
	lua::LuaTable projectileTable = world.getTable(projectile.name);
	lua::LuaTable objectTable = world.getTable(object.name);
	lua::LuaTable factors = getTable("blockTable").getTable("damageFactors").getTable(projectileTable.getString("damageFactors"));
	const float damageMultiplier = multiplier(projectile.name, factors.getTable("damageMultiplier"), objectMaterial, PhysicsRanges::DAMAGE_MULTIPLIER);
	const float velocityMultiplier = multiplier(projectile.name, factors.getTable("velocityMultiplier"), objectMaterial, PhysicsRanges::VELOCITY_MULTIPLIER);
	const bool legacy = projectileTable.isBoolean("useLegacyCollisionPath") && projectileTable.getBoolean("useLegacyCollisionPath");

	b2Body* projectileBody = projectile.body;
	const b2Vec2 velocity = projectileBody->GetLinearVelocity();
	const float projectileMass = projectileBody->GetMass();
	// The projectile's momentum, scaled by the damage multiplier for the object's material, minus
	// the object's momentum: a head-on meeting adds the two, a chase subtracts them.
	const b2Vec2 momentum = damageMultiplier * projectileMass * velocity - object.body->GetMass() * object.body->GetLinearVelocity();
	const float impact = momentum.Length() / m_impactDivisor;

	float damage = 0.0f;
	if (const std::optional<float> strength = judgedNumber(object.name, objectTable, "strength", PhysicsRanges::STRENGTH, "none"))
	{
		const float defence = objectTable.isNumber("defence") ? objectTable.getNumber("defence") : 0.0f;
		damage = impact - defence;
		if (damage > 0.0f)
		{
			const float remaining = *strength - damage;
			objectTable.setNumber("strength", remaining);
			if (remaining < 0.0f)
			{
				// The object breaks: the projectile passes through, keeping part of its speed. The
				// share is formed in double precision, where no quotient of finite floats overflows.
				damage = *strength;
				contact->SetEnabled(false);
				const double impactMomentum = static_cast<double>(impact) * projectileMass;
				// A zero impact (negative defence) or a massless projectile would divide by zero.
				if (!legacy && impact > 0.0f)
				{
					// The share is the part of the impact left over after the strength is spent.
					// For example, an impact of 50 against a strength of 20 gives 30/50 = 0.6,
					// then times the velocity multiplier. It is stored as pending rather than set
					// during the step.
					const double share = std::min((static_cast<double>(impact) - *strength) / impact * velocityMultiplier, 1.0);
					projectile.pendingVelocity = breakThroughVelocity(projectile, share, velocity);
					projectile.hasPendingVelocity = true;
				}
				else if (legacy && impactMomentum > 0.0 && projectileBody->GetType() != b2_staticBody)
				{
					// The legacy path scales by how far the strength went below zero, relative to
					// the impact momentum, and sets the velocity at once; a static projectile is
					// left alone.
					const double share = std::min(LEGACY_BREAK_THROUGH_FACTOR * m_impactDivisor * -static_cast<double>(remaining) / impactMomentum, 1.0);
					projectileBody->SetLinearVelocity(breakThroughVelocity(projectile, share, velocity));
				}
			}
		}
	}
	const float hit = hitAmount(impact);
	markHit(projectile, hit);
	// The projectile is always marked, but the object is marked only when its param6 is positive.
	if (object.param6 > 0.0f)
		markHit(object, hit);
	callScript("projectileCollision", projectile.name, object.name, impact, std::floor(damage));
}

float GameLua::damageFactor(const lang::String& name, const lua::LuaTable& table, const lang::String& otherMaterial)
{
	if (!table.isString("damageFactors"))
		return 1.0f;
	lua::LuaTable factors = getTable("blockTable").getTable("damageFactors").getTable(table.getString("damageFactors"));
	return multiplier(name, factors.getTable("damageMultiplier"), otherMaterial, PhysicsRanges::DAMAGE_MULTIPLIER);
}

void GameLua::objectAgainstObject(RenderObjectData& a, RenderObjectData& b, const lang::String& materialA, const lang::String& materialB)
{
	lua::LuaTable world = worldTable();
	lua::LuaTable tableA = world.getTable(a.name);
	lua::LuaTable tableB = world.getTable(b.name);
	const float multiplierA = damageFactor(a.name, tableA, materialB);
	const float multiplierB = damageFactor(b.name, tableB, materialA);

	const bool hazardA = materialA == "hazard";
	const bool hazardB = materialB == "hazard";
	// When exactly one side is a hazard, the touch is counted for the hazard only if that side's
	// multiplier is non-zero, and no damage is done. Two hazards, or none, take the normal damage
	// path.
	if (hazardA != hazardB)
	{
		if (hazardA && multiplierA != 0.0f)
		{
			++b.hazardContacts;
			++a.hazardTouches;
			tableA.setBoolean("spawnEmberParticles", true);
		}
		else if (hazardB && multiplierB != 0.0f)
		{
			++a.hazardContacts;
			++b.hazardTouches;
			tableB.setBoolean("spawnEmberParticles", true);
		}
		return;
	}

	// The relative momentum of the two bodies; its length over the divisor is the impact both
	// sides share.
	const b2Vec2 momentum = a.body->GetMass() * a.body->GetLinearVelocity() - b.body->GetMass() * b.body->GetLinearVelocity();
	const float impact = momentum.Length() / m_impactDivisor;
	lua::LuaTable blocks = getTable("scoreTable").getTable("blocks");
	// The score is read before applyDamage runs, and written back only when damage was done.
	const float score = blocks.getNumber("score");

	bool hitA;
	bool hitB;
	// Each object's damage is scaled by the other's factors against its own material. For example,
	// multiplierB scales what b deals to a.
	const float damage = applyDamage(a.name, tableA, multiplierB * impact, impact, hitA) + applyDamage(b.name, tableB, multiplierA * impact, impact, hitB);
	const float hit = hitAmount(impact);
	if (b.param6 > 0.0f)
		markHit(b, hit);
	if (a.param6 > 0.0f)
		markHit(a, hit);
	callScript("blockCollision", a.name, b.name, impact, hitA || hitB, false);
	if (damage > 0.0f)
		blocks.setNumber("score", score + std::floor(damage) * SCORE_PER_DAMAGE);
}

float GameLua::applyDamage(const lang::String& name, lua::LuaTable& table, float multipliedImpact, float impact, bool& hit)
{
	// A table without a readable strength still counts as a hit, but it takes no damage.
	hit = true;
	const std::optional<float> read = judgedNumber(name, table, "strength", PhysicsRanges::STRENGTH, "none");
	if (!read)
		return 0.0f;
	const float defence = table.isNumber("defence") ? table.getNumber("defence") : 0.0f;
	// A defence above the scaled impact stops the hit entirely. A defence equal to it still counts
	// as a hit, with remaining strength unchanged.
	if (defence > multipliedImpact)
	{
		hit = false;
		return 0.0f;
	}
	const float strength = *read;
	// For example, with strength 10, defence 2, impact 5 and multiplier 2, remaining is 2 and the
	// damage reported is 3. With multiplier 3, remaining is -3 and the damage reported is 10.
	const float remaining = strength + defence - multipliedImpact;
	table.setNumber("strength", remaining);
	// A breaking object reports the strength it had left.
	return remaining < 0.0f ? strength : impact - defence;
}

void GameLua::endTouch(b2Contact* contact)
{
	RenderObjectData* a;
	RenderObjectData* b;
	if (!touchingRecords(contact, a, b))
		return;
	// Contacts destroyed while touching (a body removed or disabled, the filter separating the
	// pair) end here too, so the hazard counts fall with every touch that ends.
	lua::LuaTable world = worldTable();
	lua::LuaTable tableA = world.getTable(a->name);
	lua::LuaTable tableB = world.getTable(b->name);
	// Unlike beginTouch, a record removed earlier in the step is still matched here, so its counts
	// fall. The hazardContacts check keeps a touch that was never counted from being subtracted.
	if (tableB.getString("material") == "hazard" && a->hazardContacts != 0)
		leaveHazard(*a, *b, tableB);
	else if (tableA.getString("material") == "hazard" && b->hazardContacts != 0)
		leaveHazard(*b, *a, tableA);
}

void GameLua::leaveHazard(RenderObjectData& object, RenderObjectData& hazard, lua::LuaTable& hazardTable)
{
	--object.hazardContacts;
	// Embers stop only when the hazard's last counted touch ends.
	if (--hazard.hazardTouches <= 0)
		hazardTable.setBoolean("spawnEmberParticles", false);
}
