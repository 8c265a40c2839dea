#include <platform/Aes256Cbc.h>
// OpenSSL's block and digest functions, not its EVP layer: at its first use that layer loads and
// indexes every algorithm of its provider, a megabyte and a half of memory touched at start for
// the one cipher the game runs on files of its own.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>
#include <openssl/crypto.h>
#include <climits>
#include <cstring>

namespace platform {

namespace {

// Bits of the key, as the block functions take it.
const int KEY_BITS = Aes256Cbc::KEY_BYTES * 8;

// The key schedule, wiped when it goes.
struct Schedule
{
	AES_KEY key;
	~Schedule() { OPENSSL_cleanse(&key, sizeof key); }
};

} // namespace

bool Aes256Cbc::encrypt(const std::vector<uint8_t>& key, const uint8_t* data, size_t size, std::vector<uint8_t>& out)
{
	out.clear();
	Schedule schedule;
	if (key.size() != KEY_BYTES || size > INT_MAX - BLOCK_BYTES || AES_set_encrypt_key(key.data(), KEY_BITS, &schedule.key) != 0)
		return false;
	// PKCS#7: one to BLOCK_BYTES bytes, each holding their count.
	const size_t padding = BLOCK_BYTES - size % BLOCK_BYTES;
	std::vector<uint8_t> result(size + padding, static_cast<uint8_t>(padding));
	if (size > 0)
		std::memcpy(result.data(), data, size);
	uint8_t iv[BLOCK_BYTES] = {};
	AES_cbc_encrypt(result.data(), result.data(), result.size(), &schedule.key, iv, AES_ENCRYPT);
	out.swap(result);
	return true;
}

bool Aes256Cbc::decrypt(const std::vector<uint8_t>& key, const uint8_t* data, size_t size, std::vector<uint8_t>& out)
{
	out.clear();
	Schedule schedule;
	if (key.size() != KEY_BYTES || size == 0 || size % BLOCK_BYTES != 0 || size > INT_MAX ||
		AES_set_decrypt_key(key.data(), KEY_BITS, &schedule.key) != 0)
		return false;
	std::vector<uint8_t> result(size);
	uint8_t iv[BLOCK_BYTES] = {};
	AES_cbc_encrypt(data, result.data(), size, &schedule.key, iv, AES_DECRYPT);
	const size_t padding = result.back();
	if (padding == 0 || padding > BLOCK_BYTES)
		return false;
	for (size_t i = size - padding; i < size; ++i)
		if (result[i] != padding)
			return false;
	result.resize(size - padding);
	out.swap(result);
	return true;
}

} // platform
