/*
 * Builds byte streams in the chunked layout AnalyticsAdParser reads, so tests can publish exact ad
 * answers. AdBody appends big-endian integers, length-prefixed strings and raw bytes;
 * AdAnswerWriter wraps each body in a chunk of tag, body length and body, appending chunks in the
 * order they are called. The named builders each encode one chunk kind, filling the fields tests
 * don't vary with fixed values, and banner chains several of them into an answer for one hook.
 * bytes() returns everything written so far.
 */
#ifndef TESTS_AGENT_ADANSWERWRITER_H
#define TESTS_AGENT_ADANSWERWRITER_H

#include <agent/ads/AnalyticsAdParser.h>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Big-endian fields of one chunk body of the server's ad answer.
class AdBody
{
public:
	AdBody& u8(std::uint64_t v) { return number(v, 1); }
	AdBody& u16(std::uint64_t v) { return number(v, 2); }
	AdBody& u32(std::uint64_t v) { return number(v, 4); }
	AdBody& u64(std::uint64_t v) { return number(v, 8); }
	// The length goes first as two big-endian bytes: "ab" becomes 00 02 61 62.
	AdBody& text(const std::string& t) { u16(t.size()); return raw(t); }
	AdBody& raw(const std::string& bytes) { m_bytes += bytes; return *this; }
	// Font, size and colour.
	AdBody& style(const std::string& font, int size, std::uint32_t colour) { return text(font).u16(static_cast<std::uint16_t>(size)).u32(colour); }
	const std::string& bytes() const { return m_bytes; }

private:
	// Writes the low size bytes of v, most significant first, dropping higher bytes:
	// number(0x0102, 2) appends 01 02, and number(0x1FF, 1) appends only FF.
	AdBody& number(std::uint64_t v, int size)
	{
		for (int i = size - 1; i >= 0; --i)
			m_bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
		return *this;
	}
	std::string m_bytes;
};

// Builds ad answers chunk by chunk, the way the server writes them.
class AdAnswerWriter
{
public:
	struct Ad
	{
		// canvasId 0 and an empty cookie by default; appName and advertiser keep fixed values that
		// tests read back from the views.
		Ad(std::int64_t adId, std::int64_t imageId, std::int64_t canvasId = 0, const std::string& cookie = "") :
			adId(adId), imageId(imageId), canvasId(canvasId), cookie(cookie)
		{
		}
		std::int64_t adId, imageId, canvasId;
		std::string cookie;
		std::string appName = "App";
		std::string advertiser = "Advertiser";
	};
	struct Image
	{
		Image(std::int64_t imageId, const std::string& data = "PNGDATA") : imageId(imageId), data(data) {}
		std::int64_t imageId;
		std::string data;
	};

	AdAnswerWriter& chunk(std::uint16_t tag, const AdBody& body)
	{
		AdBody header;
		// Header is a two-byte tag and a four-byte body length, so end(), with an empty body,
		// writes six bytes: its tag and 00 00 00 00.
		header.u16(tag).u32(body.bytes().size());
		m_bytes += header.bytes() + body.bytes();
		return *this;
	}
	AdAnswerWriter& version(std::uint32_t v) { return chunk(AnalyticsAdParser::TAG_VERSION, AdBody().u32(v)); }
	AdAnswerWriter& end() { return chunk(AnalyticsAdParser::TAG_END_OF_MESSAGE, AdBody()); }
	AdAnswerWriter& error(int code, const std::string& message) { return chunk(AnalyticsAdParser::TAG_ERROR, AdBody().u16(code).text(message)); }
	AdAnswerWriter& adBlock(int blockId, const std::vector<Ad>& ads)
	{
		AdBody body;
		// One-byte block id, two-byte ad count; per ad: id, a fixed 7, app name, advertiser,
		// canvas id, image id, then the cookie's length in one byte and its bytes.
		body.u8(blockId).u16(ads.size());
		for (const Ad& ad : ads)
			body.u64(ad.adId).u64(7).text(ad.appName).text(ad.advertiser).u64(ad.canvasId).u64(ad.imageId).u8(ad.cookie.size()).raw(ad.cookie);
		return chunk(AnalyticsAdParser::TAG_AD_BLOCK, body);
	}
	AdAnswerWriter& images(const std::vector<Image>& images)
	{
		AdBody body;
		body.u16(images.size());
		for (const Image& image : images)
			body.u64(image.imageId).u32(50).u32(50).text("image/png").u32(image.data.size()).raw(image.data);
		return chunk(AnalyticsAdParser::TAG_IMAGES, body);
	}
	// Names with their ad block and theme.
	AdAnswerWriter& hooks(const std::vector<std::pair<std::string, std::pair<int, int>>>& hooks)
	{
		AdBody body;
		// The hook count is four bytes here, unlike the two-byte counts of the other lists.
		body.u32(hooks.size());
		for (const auto& hook : hooks)
			body.text(hook.first).u8(hook.second.first).u8(hook.second.second);
		return chunk(AnalyticsAdParser::TAG_HOOKS, body);
	}
	AdAnswerWriter& theme(int themeId, std::int64_t portraitImage, std::int64_t landscapeImage, std::uint32_t colour = 0xFF000000)
	{
		AdBody body;
		// One theme record: count 1, theme id, the "Sell" text, portrait and landscape image ids,
		// then three Helvetica styles sharing one colour.
		body.u8(1).u8(themeId).text("Sell").u64(portraitImage).u64(landscapeImage)
			.style("Helvetica", 12, colour).style("Helvetica", 14, colour).style("Helvetica", 10, colour);
		return chunk(AnalyticsAdParser::TAG_THEMES, body);
	}
	// The eighteen geometry records all (value, value + 1).
	AdAnswerWriter& themeExtension(int themeId, std::int32_t value)
	{
		AdBody body;
		// One extension record whose three styles are Arial, so views laid out from it can be told
		// apart from the theme's Helvetica.
		body.u8(1).u8(themeId).style("Arial", 11, 0).style("Arial", 13, 0).style("Arial", 9, 0);
		for (int i = 0; i < 18; ++i)
			body.u32(static_cast<std::uint32_t>(value)).u32(static_cast<std::uint32_t>(value + 1));
		return chunk(AnalyticsAdParser::TAG_THEME_EXTENSION, body);
	}
	// An image-code list of one entry: count 1, image id, two-byte code.
	AdAnswerWriter& imageCode(std::int64_t imageId, int code) { return chunk(AnalyticsAdParser::TAG_IMAGE_CODES, AdBody().u32(1).u64(imageId).u16(code)); }
	AdAnswerWriter& properties(std::int32_t refresh, int portraitMax, int landscapeMax, const std::string& portraitAtStart, const std::string& landscapeAtStart)
	{
		// The two leading zeros and the 99 are fixed filler; the maxima are one byte each and the
		// start values are length-prefixed strings.
		return chunk(AnalyticsAdParser::TAG_PROPERTIES, AdBody().u16(0).u16(0).u32(static_cast<std::uint32_t>(refresh)).u64(99)
			.u8(static_cast<std::uint8_t>(portraitMax)).u8(static_cast<std::uint8_t>(landscapeMax)).text(portraitAtStart).text(landscapeAtStart));
	}
	AdAnswerWriter& clickAction(const std::string& hook, std::int64_t action)
	{
		// One hook with two properties: a fixed first one, then CLICK_ACTION_PROPERTY holding the
		// given action.
		return chunk(AnalyticsAdParser::TAG_HOOK_PROPERTIES, AdBody().u16(1).text(hook).u16(2).u16(0x0702).u64(5).u16(AnalyticsAdParser::CLICK_ACTION_PROPERTY).u64(action));
	}
	// One hook "banner" on block 1 and theme 1, its theme, and the ads with their images.
	AdAnswerWriter& banner(const std::vector<Ad>& ads)
	{
		// One image per ad with the default data; two ads sharing an image id give two image
		// entries.
		std::vector<Image> pictures;
		for (const Ad& ad : ads)
			pictures.push_back({ad.imageId});
		// Writes images, theme 1 without images, its extension with geometry value 10, hook
		// "banner" on block 1 and theme 1, then block 1 with the ads; no version or end chunk is
		// added.
		return images(pictures).theme(1, 0, 0).themeExtension(1, 10).hooks({{"banner", {1, 1}}}).adBlock(1, ads);
	}

	const std::string& bytes() const { return m_bytes; }

private:
	std::string m_bytes;
};

#endif
