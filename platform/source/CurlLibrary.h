#ifndef PLATFORM_CURLLIBRARY_H
#define PLATFORM_CURLLIBRARY_H

#include <curl/curl.h>

// Every curl entry point the HTTP fetch calls, as (member, function). The members drop the
// "curl_" prefix: curl's headers define some of the full names as type-checking macros.
#define PLATFORM_CURL_FUNCTIONS(X) \
	X(easy_cleanup, curl_easy_cleanup) X(easy_getinfo, curl_easy_getinfo) X(easy_init, curl_easy_init) \
	X(easy_setopt, curl_easy_setopt) X(easy_strerror, curl_easy_strerror) X(global_init, curl_global_init) \
	X(multi_add_handle, curl_multi_add_handle) X(multi_cleanup, curl_multi_cleanup) \
	X(multi_info_read, curl_multi_info_read) X(multi_init, curl_multi_init) X(multi_perform, curl_multi_perform) \
	X(multi_poll, curl_multi_poll) X(multi_remove_handle, curl_multi_remove_handle) \
	X(slist_append, curl_slist_append) X(slist_free_all, curl_slist_free_all)

namespace platform {

// The curl entry points, taken from the library at the first fetch: a run that fetches nothing
// loads neither curl nor the TLS, LDAP and Kerberos libraries it pulls in. A plain table of
// function pointers, filled once and then only read.
struct CurlLibrary
{
#define PLATFORM_CURL_MEMBER(member, name) decltype(&::name) member;
	PLATFORM_CURL_FUNCTIONS(PLATFORM_CURL_MEMBER)
#undef PLATFORM_CURL_MEMBER
};

// The table, loaded and curl initialised on first use; throws std::runtime_error naming the
// library and the reason when it or one of its entry points is missing (a later call tries again).
const CurlLibrary& libcurl();

} // platform

#endif
