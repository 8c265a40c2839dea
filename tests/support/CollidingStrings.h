#ifndef TESTS_SUPPORT_COLLIDINGSTRINGS_H
#define TESTS_SUPPORT_COLLIDINGSTRINGS_H

#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

// Different strings of 8 printable bytes, none a quote or a backslash, whose Lua 5.1 string hashes
// all agree in their low 17 bits: in an interpreter that holds up to 131072 strings they all fall
// in one chain of its string table, and in one chain of any table they are keys of. Each string
// costs the interpreter a walk of the chain when it is made or looked up, so that reading them
// takes time in the square of their count. Stateless.
class CollidingStrings
{
public:
	static std::vector<std::string> make(int count)
	{
		std::string alphabet;
		for (char c = '!'; c <= '~'; ++c)
			if (c != '"' && c != '\\')
				alphabet += c;
		std::vector<std::string> made;
		std::string s(LENGTH, ' ');
		// Bytes 2 to 7 count through the alphabet; byte 1 is tried with each letter, and byte 0, the
		// last the hash takes in, is solved for from the hash of the others.
		for (unsigned long long n = 0; static_cast<int>(made.size()) < count; ++n)
		{
			unsigned long long digits = n;
			for (size_t i = 2; i < LENGTH; ++i)
			{
				s[i] = alphabet[digits % alphabet.size()];
				digits /= alphabet.size();
			}
			unsigned tail = static_cast<unsigned>(LENGTH);
			for (size_t i = LENGTH; i-- > 2;)
				tail = step(tail, static_cast<unsigned char>(s[i]));
			for (size_t one = 0; one < alphabet.size() && static_cast<int>(made.size()) < count; ++one)
			{
				const unsigned before = step(tail, static_cast<unsigned char>(alphabet[one]));
				// The hash's last step gives before ^ (before * 32 + before / 4 + byte 0): its low bits
				// are the shared ones when the sum's are those of before ^ shared.
				const unsigned wanted = ((before ^ SHARED_BITS) - (before << 5) - (before >> 2)) & LOW_BITS;
				if (wanted > 0xff || alphabet.find(static_cast<char>(wanted)) == std::string::npos)
					continue;
				s[0] = static_cast<char>(wanted);
				s[1] = alphabet[one];
				made.push_back(s);
			}
		}
		return made;
	}

	// Lua 5.1's string hash, as luaS_newlstr takes it.
	static unsigned hash(const std::string& s)
	{
		unsigned h = static_cast<unsigned>(s.size());
		const size_t stride = (s.size() >> 5) + 1;
		for (size_t left = s.size(); left >= stride; left -= stride)
			h = step(h, static_cast<unsigned char>(s[left - 1]));
		return h;
	}

	static constexpr size_t LENGTH = 8;
	static constexpr unsigned LOW_BITS = (1u << 17) - 1;
	// The low bits every string's hash has.
	static constexpr unsigned SHARED_BITS = 0;

private:
	static unsigned step(unsigned h, unsigned char c) { return h ^ ((h << 5) + (h >> 2) + c); }
};

} // namespace testsupport

#endif
