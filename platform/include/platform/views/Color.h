#ifndef PLATFORM_VIEWS_COLOR_H
#define PLATFORM_VIEWS_COLOR_H

namespace platform {

// A colour of views: red, green, blue and alpha from 0 to 1, not premultiplied; a plain value.
struct Color
{
	float red = 0, green = 0, blue = 0, alpha = 0;

	static Color clearColor() { return {0, 0, 0, 0}; }
	static Color blackColor() { return {0, 0, 0, 1}; }
	static Color whiteColor() { return {1, 1, 1, 1}; }
	static Color blueColor() { return {0, 0, 1, 1}; }
	static Color grayColor() { return {0.5f, 0.5f, 0.5f, 1}; }
	static Color rgb(int red, int green, int blue, float alpha = 1) { return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha}; }
	bool operator==(const Color& o) const { return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha; }
	bool operator!=(const Color& o) const { return !(*this == o); }
};

} // platform

#endif
