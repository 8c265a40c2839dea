#ifndef PLATFORM_OPENSSLSETUP_H
#define PLATFORM_OPENSSLSETUP_H

namespace platform {

// Sets OpenSSL up, once per process, for the local computations this program makes with it
// (ciphers and digests of its own data): without reading the system's configuration file and
// without loading the library's error texts, which at the first use cost a parse, hundreds of
// kilobytes of tables and their page faults. Call before any other OpenSSL call; thread-safe.
void setUpOpenSsl();

} // platform

#endif
