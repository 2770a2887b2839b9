// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "MIRAX2Protocol.h"
#include "Misc/Optional.h"

// One MIRAX 2 line record: 41 comma-separated fields that describe one lens.
struct FMIRAX2LineRecord
{
	// Field 0: not read by the source.
	FString Field0;

	// Field 1: the lens subject's name, character for character.
	FString Name;

	// Fields 2 to 33: focus distance, aperture, focal length, then the 29 properties (entrance pupil to
	// Cy). A field that is no finite number holds 0; one beyond the float range is clamped to it.
	float Numbers[MIRAX2Protocol::Line::NumberFieldCount] = {};

	// Field 34: the timecode text, hh:mm:ss:ff.
	FString Timecode;

	// Field 35: a flag, true when the field reads as a non-zero integer; not read by the source.
	bool bFlag = false;

	// Field 36: the timecode's frame rate.
	float FrameRate = 0.0f;

	// Fields 37 to 40: not read by the source.
	FString Field37;
	FString Field38;
	FString Field39;
	FString Field40;

	// The value of number field InField (2 to 33).
	float Number(int32 InField) const { return Numbers[InField - MIRAX2Protocol::Line::FirstNumberField]; }
};

// Splits Line at every ',' (empty pieces dropped, pieces not trimmed) and fills a record from the first
// 41 pieces; a line of fewer pieces gives none. Numbers read as the platform's text-to-double conversion
// reads them (FCString::Atod: leading white space, a sign, digits with a point and an exponent, up to the
// first other character; no digits read as 0); the flag as its text-to-integer conversion (FCString::Atoi).
TOptional<FMIRAX2LineRecord> ParseMIRAX2Line(FStringView Line);
