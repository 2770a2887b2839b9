// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"

// Wire constants of the RED RCP1 text protocol.
namespace Rcp1Protocol
{
	// Every request goes out as one fixed-size frame: the text, then zero bytes.
	constexpr int32 RequestFrameSize = 128;

	// Requests read "#$EXT:<kind>:<id>:0" and a line feed; replies "#$EXT:G:<id>:<value>".
	constexpr const TCHAR* RequestPrefix = TEXT("#$EXT:");
	constexpr const TCHAR* RequestSuffix = TEXT(":0\n");
	constexpr TCHAR InfoRequestKind = TEXT('I');
	constexpr TCHAR GetRequestKind = TEXT('G');
	constexpr const TCHAR* ReplyHeaderPrefix = TEXT("#$");

	// The camera's "I" batch wants a moment before the "G" batch follows it.
	constexpr float PauseBetweenBatchesSeconds = 0.04f;

	// Reply fields after splitting a line at ':' (empty fields dropped).
	constexpr int32 HeaderField = 0;
	constexpr int32 ParameterField = 2;
	constexpr int32 ValueField = 3;

	// The parameters the source asks for, in the order it asks.
	constexpr const TCHAR* ISO = TEXT("ISO");
	constexpr const TCHAR* ColorTemperature = TEXT("COLTMP");
	constexpr const TCHAR* FocusNear = TEXT("FOCUSF");
	constexpr const TCHAR* FocusFar = TEXT("FOCUSN");
	constexpr const TCHAR* ShutterAngle = TEXT("SHANGLE");
	constexpr const TCHAR* Genlock = TEXT("GENLOC");
	constexpr const TCHAR* Tint = TEXT("TINT");
	constexpr const TCHAR* Record = TEXT("RECORD");
	constexpr const TCHAR* Aperture = TEXT("APRTR");
	constexpr const TCHAR* FocalLength = TEXT("FLENGTH");
	constexpr const TCHAR* RequestedParameters[] = { ISO, ColorTemperature, FocusNear, FocusFar, ShutterAngle, Genlock, Tint, Record, Aperture, FocalLength };

	// Never asked for, but a camera may report its timecode as one packed integer.
	constexpr const TCHAR* Timecode = TEXT("POSTTC");

	// Scale factors from the camera's integer units.
	constexpr float ShutterAngleScale = 0.001f;
	constexpr float TintScale = 0.001f;
	constexpr float ApertureScale = 0.1f;
	constexpr float FocalLengthScale = 0.01f;

	// A line that grows past this without a line feed means the stream is not RCP1: drop it.
	constexpr int32 MaxPendingLineLength = 64 * 1024;
}
