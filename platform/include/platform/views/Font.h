#ifndef PLATFORM_VIEWS_FONT_H
#define PLATFORM_VIEWS_FONT_H

#include <platform/views/Color.h>
#include <string>

namespace platform {

// A font by its name, as the tablet names fonts ("Helvetica-Bold": a family, then styles after a
// dash), and its size in points; a plain value. The system's font configuration finds the face: an
// unknown family falls back to a sans face, an empty name is the system's sans face.
struct Font
{
	std::string name;
	float size = 17;
};

enum class TextAlignment
{
	Left,
	Centre,
	Right,
};

// How a label sets its text; a plain value.
struct TextStyle
{
	Font font;
	Color color = Color::blackColor();
	TextAlignment alignment = TextAlignment::Left;
	// The most lines; 0 for as many as the height holds. A text that does not fit ends in an ellipsis.
	int numberOfLines = 1;
	// Shrinks the font, down to minimumFontSize, until the text fits the width in its lines and
	// they fit the label's height.
	bool adjustsFontSizeToFitWidth = false;
	float minimumFontSize = 6;
};

} // platform

#endif
