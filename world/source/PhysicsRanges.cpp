/*
 * Builds the messages for a value outside a PhysicsRange, in the form "its <field> <value> is not
 * <what the range allows>".
 */
#include <world/PhysicsRanges.h>

#include <cstdio>

namespace {

std::string number(float value)
{
	char text[32];
	std::snprintf(text, sizeof text, "%g", value);
	return text;
}

} // namespace

std::string PhysicsRange::fault(float value) const
{
	return std::string("its ") + field + " " + number(value) + " is not " + describe(false);
}

std::string PhysicsRange::fault(const b2Vec2& pair) const
{
	return std::string("its ") + field + " (" + number(pair.x) + ", " + number(pair.y) + ") is not " + describe(true);
}

std::string PhysicsRange::describe(bool pair) const
{
	const std::string what = pair ? "a pair of " : "a ";
	const std::string numbers = pair ? "numbers" : "number";
	// A range spanning all finite floats reads "a finite number". A range that excludes its lowest
	// value, such as one from 0 to 10, reads "a number above 0 up to 10".
	if (lowest == -FLT_MAX && highest == FLT_MAX)
		return what + "finite " + numbers;
	if (lowestIncluded)
		return what + numbers + " from " + number(lowest) + " to " + number(highest);
	return what + numbers + " above " + number(lowest) + " up to " + number(highest);
}
