// Reflection for the engine's core structs (FGuid, FVector, FColor, FFrameRate ...). The types live in
// Core, which cannot carry GENERATED_BODY(); the header tool reads the mirror declarations below
// (hidden from the compiler by `#if !CPP`) and generates their UScriptStructs into /Script/CoreUObject,
// with offsets and operations taken from the real types. TBaseStructure<T>::Get() returns them.
//
// Members that Core keeps private (FTransform's parts, FFrameTime::SubFrame) are left out: the
// generated offsetof cannot reach them.
#pragma once

#ifndef CPP
#define CPP 1
#endif

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "NoExportTypes.generated.h"

#if !CPP

USTRUCT(immutable, noexport, BlueprintType)
struct FGuid
{
	UPROPERTY(EditAnywhere, SaveGame, Category = Guid)
	uint32 A;
	UPROPERTY(EditAnywhere, SaveGame, Category = Guid)
	uint32 B;
	UPROPERTY(EditAnywhere, SaveGame, Category = Guid)
	uint32 C;
	UPROPERTY(EditAnywhere, SaveGame, Category = Guid)
	uint32 D;
};

/** A vector in 3-D space, in double precision. */
USTRUCT(immutable, noexport, BlueprintType)
struct FVector
{
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = Vector)
	double X;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = Vector)
	double Y;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = Vector)
	double Z;
};

/** A vector in 2-D space, in double precision. */
USTRUCT(immutable, noexport, BlueprintType)
struct FVector2D
{
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = Vector2D)
	double X;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = Vector2D)
	double Y;
};

USTRUCT(immutable, noexport, BlueprintType)
struct FRotator
{
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = Rotator)
	double Pitch;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = Rotator)
	double Yaw;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = Rotator)
	double Roll;
};

USTRUCT(immutable, noexport, BlueprintType)
struct FQuat
{
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = Quat)
	double X;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = Quat)
	double Y;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = Quat)
	double Z;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = Quat)
	double W;
};

USTRUCT(immutable, noexport, BlueprintType)
struct FTransform
{
};

USTRUCT(immutable, noexport, BlueprintType)
struct FColor
{
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = Color)
	uint8 B;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = Color)
	uint8 G;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = Color)
	uint8 R;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = Color)
	uint8 A;
};

USTRUCT(noexport, BlueprintType)
struct FLinearColor
{
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = LinearColor)
	float R;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = LinearColor)
	float G;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = LinearColor)
	float B;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame, Category = LinearColor)
	float A;
};

/** Frames per second as a fraction. */
USTRUCT(noexport, BlueprintType)
struct FFrameRate
{
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Time)
	int32 Numerator;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Time)
	int32 Denominator;
};

USTRUCT(noexport, BlueprintType)
struct FFrameNumber
{
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = FrameNumber)
	int32 Value;
};

USTRUCT(noexport, BlueprintType)
struct FFrameTime
{
	UPROPERTY(BlueprintReadWrite, Category = FrameTime)
	FFrameNumber FrameNumber;
};

/** A frame time together with the rate it counts in. */
USTRUCT(noexport, BlueprintType)
struct FQualifiedFrameTime
{
	UPROPERTY(BlueprintReadWrite, Category = Time)
	FFrameTime Time;
	UPROPERTY(BlueprintReadWrite, Category = Time)
	FFrameRate Rate;
};

#endif // !CPP
