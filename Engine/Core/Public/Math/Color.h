// FColor (8-bit sRGB, stored B, G, R, A as the engine's) and FLinearColor (float linear RGBA).
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/MathFwd.h"
#include "Math/UnrealMathUtility.h"
#include "Templates/TypeHash.h"

struct FColor
{
	// Member order B, G, R, A: the bytes of a little-endian 0xAARRGGBB, as the engine lays it out.
	uint8 B;
	uint8 G;
	uint8 R;
	uint8 A;

	CORE_API static const FColor White;
	CORE_API static const FColor Black;
	CORE_API static const FColor Transparent;
	CORE_API static const FColor Red;
	CORE_API static const FColor Green;
	CORE_API static const FColor Blue;
	CORE_API static const FColor Yellow;
	CORE_API static const FColor Cyan;
	CORE_API static const FColor Magenta;
	CORE_API static const FColor Orange;
	CORE_API static const FColor Purple;
	CORE_API static const FColor Turquoise;
	CORE_API static const FColor Silver;
	CORE_API static const FColor Emerald;

	/** Left uninitialised, as in the engine. */
	FColor() = default;
	explicit constexpr FColor(EForceInit) : B(0), G(0), R(0), A(0) {}
	constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255) : B(InB), G(InG), R(InR), A(InA) {}
	/** From 0xAARRGGBB. */
	explicit constexpr FColor(uint32 InColor)
		: B(uint8(InColor)), G(uint8(InColor >> 8)), R(uint8(InColor >> 16)), A(uint8(InColor >> 24))
	{
	}

	/** As 0xAARRGGBB. */
	constexpr uint32 ToPackedARGB() const { return (uint32(A) << 24) | (uint32(R) << 16) | (uint32(G) << 8) | uint32(B); }
	constexpr uint32 ToPackedRGBA() const { return (uint32(R) << 24) | (uint32(G) << 16) | (uint32(B) << 8) | uint32(A); }
	constexpr uint32 DWColor() const { return ToPackedARGB(); }

	constexpr bool operator==(const FColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
	constexpr bool operator!=(const FColor& C) const { return !(*this == C); }

	FColor WithAlpha(uint8 Alpha) const { return FColor(R, G, B, Alpha); }

	/** "RRGGBBAA" in upper-case hex. */
	FString ToHex() const { return FString::Printf(TEXT("%02X%02X%02X%02X"), R, G, B, A); }
	/** "(R=..,G=..,B=..,A=..)". */
	FString ToString() const { return FString::Printf(TEXT("(R=%i,G=%i,B=%i,A=%i)"), R, G, B, A); }

	/** Parses "RGB", "RGBA", "RRGGBB" or "RRGGBBAA", with an optional leading '#'; anything else gives black (alpha 0). */
	CORE_API static FColor FromHex(const FString& HexString);

	/** This sRGB color as linear. */
	CORE_API FLinearColor ReinterpretAsLinear() const;

	friend uint32 GetTypeHash(const FColor& Color) { return Color.ToPackedARGB(); }
};

struct FLinearColor
{
	float R;
	float G;
	float B;
	float A;

	CORE_API static const FLinearColor White;
	CORE_API static const FLinearColor Gray;
	CORE_API static const FLinearColor Black;
	CORE_API static const FLinearColor Transparent;
	CORE_API static const FLinearColor Red;
	CORE_API static const FLinearColor Green;
	CORE_API static const FLinearColor Blue;
	CORE_API static const FLinearColor Yellow;

	/** Left uninitialised, as in the engine. */
	FLinearColor() = default;
	explicit constexpr FLinearColor(EForceInit) : R(0), G(0), B(0), A(0) {}
	constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.0f) : R(InR), G(InG), B(InB), A(InA) {}
	/** From an sRGB FColor (the sRGB curve undone), as the engine's constructor. */
	CORE_API FLinearColor(const FColor& Color);

	CORE_API static FLinearColor FromSRGBColor(const FColor& Color);
	/** Quantises to 8 bits, applying the sRGB curve when bSRGB. */
	CORE_API FColor ToFColor(const bool bSRGB) const;
	FColor ToFColorSRGB() const { return ToFColor(true); }
	FColor QuantizeRound() const { return ToFColor(false); }

	constexpr FLinearColor operator+(const FLinearColor& C) const { return FLinearColor(R + C.R, G + C.G, B + C.B, A + C.A); }
	constexpr FLinearColor operator-(const FLinearColor& C) const { return FLinearColor(R - C.R, G - C.G, B - C.B, A - C.A); }
	constexpr FLinearColor operator*(const FLinearColor& C) const { return FLinearColor(R * C.R, G * C.G, B * C.B, A * C.A); }
	constexpr FLinearColor operator*(float Scalar) const { return FLinearColor(R * Scalar, G * Scalar, B * Scalar, A * Scalar); }
	constexpr bool operator==(const FLinearColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
	constexpr bool operator!=(const FLinearColor& C) const { return !(*this == C); }
	bool Equals(const FLinearColor& C, float Tolerance = UE_KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(R - C.R) < Tolerance && FMath::Abs(G - C.G) < Tolerance && FMath::Abs(B - C.B) < Tolerance
			&& FMath::Abs(A - C.A) < Tolerance;
	}
	FLinearColor CopyWithNewOpacity(float NewOpacity) const { return FLinearColor(R, G, B, NewOpacity); }
	FLinearColor GetClamped(float InMin = 0.0f, float InMax = 1.0f) const
	{
		return FLinearColor(FMath::Clamp(R, InMin, InMax), FMath::Clamp(G, InMin, InMax), FMath::Clamp(B, InMin, InMax), FMath::Clamp(A, InMin, InMax));
	}

	FString ToString() const { return FString::Printf(TEXT("(R=%f,G=%f,B=%f,A=%f)"), R, G, B, A); }

	friend uint32 GetTypeHash(const FLinearColor& C)
	{
		return HashCombine(HashCombine(GetTypeHash(C.R), GetTypeHash(C.G)), HashCombine(GetTypeHash(C.B), GetTypeHash(C.A)));
	}
};
