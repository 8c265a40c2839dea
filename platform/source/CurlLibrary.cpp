/*
 * Loads libcurl on the first libcurl() call, fills the function table through SharedLibrary and
 * runs curl's global initialisation. The function-local static makes this happen once per
 * successful load.
 */
#include "CurlLibrary.h"
#include "SharedLibrary.h"

namespace platform {

namespace {

CurlLibrary loadCurl()
{
	const SharedLibrary library("libcurl.so.4");
	CurlLibrary functions;
#define PLATFORM_CURL_LOAD(member, name) library.load(functions.member, #name);
	PLATFORM_CURL_FUNCTIONS(PLATFORM_CURL_LOAD)
#undef PLATFORM_CURL_LOAD
	functions.global_init(CURL_GLOBAL_DEFAULT);
	return functions;
}

} // namespace

const CurlLibrary& libcurl()
{
	static const CurlLibrary functions = loadCurl();
	return functions;
}

} // platform
