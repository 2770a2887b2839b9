// Copyright Vantrel. All Rights Reserved.

#include "MIRAX2LineRecord.h"

#include "NumericConversions.h"

#include <cmath>

namespace MIRAX2LineRecordPrivate
{
	// Numbers shorter than this are copied to the stack to be terminated; longer ones to the heap.
	constexpr int32 StackNumberLength = 128;

	// Runs Convert on a terminated copy of Piece: the engine's text conversions read up to a terminator.
	template <typename ConvertType>
	auto ConvertPiece(FStringView Piece, ConvertType&& Convert)
	{
		if (Piece.Len() < StackNumberLength)
		{
			TCHAR Terminated[StackNumberLength];
			for (int32 Index = 0; Index < Piece.Len(); ++Index)
			{
				Terminated[Index] = Piece.GetData()[Index];
			}
			Terminated[Piece.Len()] = TEXT('\0');
			return Convert(Terminated);
		}
		const FString Terminated(Piece);
		return Convert(*Terminated);
	}

	// The field as a float: what the platform's text-to-double conversion reads from it, narrowed; a
	// value that is not finite is no value and reads as 0, one beyond the float range is clamped to it.
	float ReadNumber(FStringView Piece)
	{
		const double Value = ConvertPiece(Piece, [](const TCHAR* Text) { return FCString::Atod(Text); });
		return std::isfinite(Value) ? VantrelNumeric::NarrowToFloat(Value) : 0.0f;
	}

	bool ReadFlag(FStringView Piece)
	{
		return ConvertPiece(Piece, [](const TCHAR* Text) { return FCString::Atoi(Text); }) != 0;
	}
}

TOptional<FMIRAX2LineRecord> ParseMIRAX2Line(FStringView Line)
{
	using namespace MIRAX2Protocol::Line;
	using namespace MIRAX2LineRecordPrivate;

	// The first FieldCount non-empty pieces; the rest of the line is never looked at.
	FStringView Fields[FieldCount];
	int32 NumFields = 0;
	const TCHAR* const End = Line.GetData() + Line.Len();
	for (const TCHAR* Start = Line.GetData(); Start < End && NumFields < FieldCount;)
	{
		const TCHAR* Stop = Start;
		while (Stop < End && *Stop != Separator)
		{
			++Stop;
		}
		if (Stop > Start)
		{
			Fields[NumFields++] = FStringView(Start, static_cast<int32>(Stop - Start));
		}
		Start = Stop + 1;
	}
	if (NumFields < FieldCount)
	{
		return {};
	}

	FMIRAX2LineRecord Record;
	Record.Field0 = FString(Fields[0]);
	Record.Name = FString(Fields[SubjectNameField]);
	for (int32 Field = FirstNumberField; Field <= LastNumberField; ++Field)
	{
		Record.Numbers[Field - FirstNumberField] = ReadNumber(Fields[Field]);
	}
	Record.Timecode = FString(Fields[TimecodeField]);
	Record.bFlag = ReadFlag(Fields[FlagField]);
	Record.FrameRate = ReadNumber(Fields[FrameRateField]);
	Record.Field37 = FString(Fields[37]);
	Record.Field38 = FString(Fields[38]);
	Record.Field39 = FString(Fields[39]);
	Record.Field40 = FString(Fields[40]);
	return Record;
}
