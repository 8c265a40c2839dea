/*
 * Computes SHA-1 and MD5 digests of a byte range in one pass with OpenSSL's low-level functions,
 * returning the raw digest bytes. hex() writes any bytes as lowercase hexadecimal.
 */
#include <platform/Digest.h>
// OpenSSL's digest functions, not its EVP layer, for the reason Aes256Cbc.cpp gives.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>
#include <openssl/sha.h>

namespace platform {

std::vector<uint8_t> Digest::sha1(const void* data, size_t size)
{
	std::vector<uint8_t> bytes(SHA_DIGEST_LENGTH);
	SHA_CTX context;
	SHA1_Init(&context);
	SHA1_Update(&context, data, size);
	SHA1_Final(bytes.data(), &context);
	return bytes;
}

std::vector<uint8_t> Digest::md5(const void* data, size_t size)
{
	std::vector<uint8_t> bytes(MD5_DIGEST_LENGTH);
	MD5_CTX context;
	MD5_Init(&context);
	MD5_Update(&context, data, size);
	MD5_Final(bytes.data(), &context);
	return bytes;
}

std::string Digest::hex(const std::vector<uint8_t>& bytes)
{
	static const char digits[] = "0123456789abcdef";
	std::string text;
	for (uint8_t b : bytes)
	{
		// Two digits per byte, high nibble first: the byte 0xa3 gives "a3", so a 20-byte SHA-1
		// gives 40 characters.
		text += digits[b >> 4];
		text += digits[b & 15];
	}
	return text;
}

} // platform
