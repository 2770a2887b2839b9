/*
 * Defines the named 8-bit and float color constants and converts between the two forms: FColor
 * holds sRGB-encoded bytes and FLinearColor holds linear floats. The FLinearColor constructor
 * decodes R, G and B through the sRGB curve, while ReinterpretAsLinear only divides by 255.
 * ToFColor goes the other way, optionally re-encoding, then quantizes. Alpha is never curved in
 * any direction.
 */
#include "Math/Color.h"

#include <cmath>

const FColor FColor::White(255, 255, 255);
const FColor FColor::Black(0, 0, 0);
const FColor FColor::Transparent(0, 0, 0, 0);
const FColor FColor::Red(255, 0, 0);
const FColor FColor::Green(0, 255, 0);
const FColor FColor::Blue(0, 0, 255);
const FColor FColor::Yellow(255, 255, 0);
const FColor FColor::Cyan(0, 255, 255);
const FColor FColor::Magenta(255, 0, 255);
const FColor FColor::Orange(243, 156, 18);
const FColor FColor::Purple(169, 7, 228);
const FColor FColor::Turquoise(26, 188, 156);
const FColor FColor::Silver(189, 195, 199);
const FColor FColor::Emerald(46, 204, 113);

const FLinearColor FLinearColor::White(1.f, 1.f, 1.f);
const FLinearColor FLinearColor::Gray(0.5f, 0.5f, 0.5f);
const FLinearColor FLinearColor::Black(0.f, 0.f, 0.f);
const FLinearColor FLinearColor::Transparent(0.f, 0.f, 0.f, 0.f);
const FLinearColor FLinearColor::Red(1.f, 0.f, 0.f);
const FLinearColor FLinearColor::Green(0.f, 1.f, 0.f);
const FLinearColor FLinearColor::Blue(0.f, 0.f, 1.f);
const FLinearColor FLinearColor::Yellow(1.f, 1.f, 0.f);

namespace
{
	float SRGBToLinear(uint8 Value)
	{
		const float C = float(Value) / 255.0f;
		// Standard sRGB decoding: a linear segment near black and a 2.4 power above it. For
		// example, byte 128 gives C≈0.502, and ((0.502+0.055)/1.055)^2.4≈0.216.
		return C <= 0.04045f ? C / 12.92f : std::pow((C + 0.055f) / 1.055f, 2.4f);
	}

	float LinearToSRGB(float Value)
	{
		const float C = FMath::Clamp(Value, 0.0f, 1.0f);
		// Inverse curve on the clamped value, so linear 0.5 becomes 1.055·0.5^(1/2.4)−0.055≈0.735.
		return C <= 0.0031308f ? C * 12.92f : 1.055f * std::pow(C, 1.0f / 2.4f) - 0.055f;
	}

	uint8 Quantize(float Value)
	{
		// Scaling by 255.999 rather than 255 splits [0,1] into 256 equal buckets and still maps
		// 1.0 to 255. For example, 0.735 gives floor(188.2)=188 and 0.5 gives 127.
		return uint8(FMath::Clamp(FMath::FloorToInt(Value * 255.999f), 0, 255));
	}

	int32 HexDigit(TCHAR Char)
	{
		if (Char >= '0' && Char <= '9') { return Char - '0'; }
		if (Char >= 'a' && Char <= 'f') { return Char - 'a' + 10; }
		if (Char >= 'A' && Char <= 'F') { return Char - 'A' + 10; }
		return -1;
	}
}

FColor FColor::FromHex(const FString& HexString)
{
	const int32 Start = (HexString.Len() > 0 && HexString[0] == '#') ? 1 : 0;
	const int32 Length = HexString.Len() - Start;
	int32 Digits[8];
	// Only 3, 4, 6 or 8 digits after an optional '#' are accepted. Any other length, or any
	// non-hex digit, returns fully transparent black. Digits has room for the longest accepted
	// form.
	if (Length != 3 && Length != 4 && Length != 6 && Length != 8)
	{
		return FColor(0, 0, 0, 0);
	}
	for (int32 Index = 0; Index < Length; ++Index)
	{
		Digits[Index] = HexDigit(HexString[Start + Index]);
		if (Digits[Index] < 0)
		{
			return FColor(0, 0, 0, 0);
		}
	}
	if (Length <= 4)
	{
		// One digit per channel, repeated: "F80" is "FF8800".
		return FColor(uint8(Digits[0] * 17), uint8(Digits[1] * 17), uint8(Digits[2] * 17), Length == 4 ? uint8(Digits[3] * 17) : 255);
	}
	// Two digits per channel, high nibble first, and alpha is opaque without a fourth pair. For
	// example, "FF8800" gives (255, 136, 0, 255).
	return FColor(uint8(Digits[0] * 16 + Digits[1]), uint8(Digits[2] * 16 + Digits[3]), uint8(Digits[4] * 16 + Digits[5]),
		Length == 8 ? uint8(Digits[6] * 16 + Digits[7]) : 255);
}

FLinearColor FColor::ReinterpretAsLinear() const
{
	return FLinearColor(R / 255.f, G / 255.f, B / 255.f, A / 255.f);
}

FLinearColor::FLinearColor(const FColor& Color)
	: R(SRGBToLinear(Color.R)), G(SRGBToLinear(Color.G)), B(SRGBToLinear(Color.B)), A(float(Color.A) / 255.0f)
{
}

FLinearColor FLinearColor::FromSRGBColor(const FColor& Color)
{
	return FLinearColor(Color);
}

FColor FLinearColor::ToFColor(const bool bSRGB) const
{
	const float FloatR = bSRGB ? LinearToSRGB(R) : FMath::Clamp(R, 0.0f, 1.0f);
	const float FloatG = bSRGB ? LinearToSRGB(G) : FMath::Clamp(G, 0.0f, 1.0f);
	const float FloatB = bSRGB ? LinearToSRGB(B) : FMath::Clamp(B, 0.0f, 1.0f);
	const float FloatA = FMath::Clamp(A, 0.0f, 1.0f);
	return FColor(Quantize(FloatR), Quantize(FloatG), Quantize(FloatB), Quantize(FloatA));
}
