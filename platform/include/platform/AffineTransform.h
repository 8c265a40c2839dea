#ifndef PLATFORM_AFFINETRANSFORM_H
#define PLATFORM_AFFINETRANSFORM_H

namespace platform {

// A 2D affine transform of views, a plain value: a point (x, y) becomes
// (a x + c y + tx, b x + d y + ty). rotate and translate put the new step before the existing
// transform, as view transforms compose.
struct AffineTransform
{
	float a, b, c, d, tx, ty;

	AffineTransform() : a(1), b(0), c(0), d(1), tx(0), ty(0) {}
	AffineTransform(float a, float b, float c, float d, float tx, float ty) : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}
	static AffineTransform makeTranslation(float x, float y);
	AffineTransform rotate(float angle) const;
	AffineTransform translate(float x, float y) const;
	// The transform that applies this one, then next.
	AffineTransform then(const AffineTransform& next) const;
	// The transform that undoes this one; the identity when this one has no inverse.
	AffineTransform inverted() const;
	bool isIdentity() const { return *this == AffineTransform(); }
	void apply(float x, float y, float& outX, float& outY) const
	{
		outX = a * x + c * y + tx;
		outY = b * x + d * y + ty;
	}
	bool operator==(const AffineTransform& o) const;
	bool operator!=(const AffineTransform& o) const { return !(*this == o); }
};

} // platform

#endif
