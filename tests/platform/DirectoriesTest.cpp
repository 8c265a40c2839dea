/*
 * Checks that the documents, library and caches folders default under their environment bases, are
 * created when read, follow an override with trailing slashes trimmed, and return to the default
 * once the override is empty.
 */
#include <platform/Directories.h>
#include <support/TemporaryDirectory.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using platform::Directories;

namespace
{

// True only when stat succeeds and the path is a directory; a missing path or a plain file gives
// false.
bool isDirectory(const std::string& path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

TEST(Directories, UserDirectoriesFollowTheirBaseOrOverrideAndAreCreated)
{
	const testsupport::TemporaryDirectory directory;
	const std::string root = directory.path();
	setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
	setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
	// A relative base is ignored, so caches fall back to HOME's .cache, as the third case expects.
	setenv("XDG_CACHE_HOME", "relative/is/ignored", 1);
	setenv("HOME", (root + "/home").c_str(), 1);
	// Each expected folder ends in tilt, the last part of this program path.
	Directories::setProgram("/opt/games/tilt");
	// Naming the library folder makes none; library() makes it.
	EXPECT_EQ(root + "/state/tilt", Directories::libraryPath());
	EXPECT_FALSE(isDirectory(root + "/state/tilt"));
	struct Case
	{
		std::string (*get)();
		void (*set)(const std::string&);
		std::string byDefault;
	};
	const Case cases[] = {
		{Directories::documents, Directories::setDocuments, root + "/data/tilt"},
		{Directories::library, Directories::setLibrary, root + "/state/tilt"},
		{Directories::caches, Directories::setCaches, root + "/home/.cache/tilt"},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.byDefault, c.get());
		EXPECT_TRUE(isDirectory(c.byDefault)) << c.byDefault;
		// The getter returns this path without its doubled trailing slash.
		c.set(root + "/own/dir//");
		EXPECT_EQ(root + "/own/dir", c.get());
		EXPECT_TRUE(isDirectory(root + "/own/dir"));
		// An empty override brings back the default.
		c.set("");
		EXPECT_EQ(c.byDefault, c.get());
	}
}
