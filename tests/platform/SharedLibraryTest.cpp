#include "SharedLibrary.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace
{

std::string failureOf(void (*open)())
{
	try
	{
		open();
	}
	catch (const std::runtime_error& e)
	{
		return e.what();
	}
	return "";
}

// A library opened on demand hands out working entry points, and one that is not there, or an
// entry point it lacks, fails with a message that names it.
TEST(SharedLibrary, OpensByNameAndSaysWhatIsMissing)
{
	const platform::SharedLibrary c("libc.so.6");
	size_t (*length)(const char*) = nullptr;
	c.load(length, "strlen");
	EXPECT_EQ(5u, length("hello"));

	EXPECT_EQ(0u, failureOf([] { platform::SharedLibrary("libnot-a-library.so.9"); }).find("Can't load libnot-a-library.so.9: "));
	EXPECT_EQ(0u, failureOf([] { platform::SharedLibrary("libc.so.6").entry("no_such_function_here"); })
		.find("Can't find no_such_function_here in libc.so.6: "));
}

} // namespace
