/*
 * Builds and combines 2D affine transforms in which a point maps to (a·x + c·y + tx, b·x + d·y +
 * ty); rotate and translate put their step before the existing transform.
 */
#include <platform/AffineTransform.h>
#include <cmath>

namespace platform {

AffineTransform AffineTransform::makeTranslation(float x, float y)
{
	return AffineTransform(1, 0, 0, 1, x, y);
}

// The result applies this transform first and next after it.
AffineTransform AffineTransform::then(const AffineTransform& next) const
{
	return AffineTransform(
		a * next.a + b * next.c,
		a * next.b + b * next.d,
		c * next.a + d * next.c,
		c * next.b + d * next.d,
		tx * next.a + ty * next.c + next.tx,
		tx * next.b + ty * next.d + next.ty);
}

AffineTransform AffineTransform::rotate(float angle) const
{
	const float cosine = std::cos(angle);
	const float sine = std::sin(angle);
	return AffineTransform(cosine, sine, -sine, cosine, 0, 0).then(*this);
}

AffineTransform AffineTransform::translate(float x, float y) const
{
	return makeTranslation(x, y).then(*this);
}

AffineTransform AffineTransform::inverted() const
{
	const float determinant = a * d - b * c;
	// A singular or non-finite matrix has no inverse, so the default-constructed transform is
	// returned instead.
	if (determinant == 0 || !std::isfinite(determinant))
		return AffineTransform();
	const float ia = d / determinant, ib = -b / determinant, ic = -c / determinant, id = a / determinant;
	return AffineTransform(ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty));
}

bool AffineTransform::operator==(const AffineTransform& o) const
{
	return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
}

} // platform
