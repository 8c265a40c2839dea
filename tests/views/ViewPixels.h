#ifndef TESTS_VIEWS_VIEWPIXELS_H
#define TESTS_VIEWS_VIEWPIXELS_H

#include <platform/views/Screen.h>
#include <cstdint>
#include <ostream>

// A pixel of a screen's painted picture, alpha premultiplied as painted; a plain value.
struct Pixel
{
	int r = 0, g = 0, b = 0, a = 0;
	bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
	return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// The pixel at a point of the screen's picture as last painted.
inline Pixel pixelAt(const platform::Screen& screen, int x, int y)
{
	const uint8_t* p = screen.pixels() + static_cast<size_t>(y) * screen.stride() + x * 4;
	return Pixel{p[2], p[1], p[0], p[3]};
}

// Whether two pixels differ by at most the tolerance in every channel.
inline bool near(const Pixel& a, const Pixel& b, int tolerance = 2)
{
	auto close = [tolerance](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
	return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

#endif
