/*
 * The setup runs once through a function-local static; later calls do nothing.
 */
#include "OpenSslSetup.h"
#include <openssl/crypto.h>

namespace platform {

void setUpOpenSsl()
{
	static const bool done = OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_LOAD_CRYPTO_STRINGS, nullptr) == 1;
	(void)done;
}

} // platform
