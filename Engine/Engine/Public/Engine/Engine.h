// UEngine: the engine object; here only what game code reaches through GEngine, on-screen debug messages.
#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "HAL/CriticalSection.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"
#include "UObject/Object.h"

#include "Engine.generated.h"

/** One on-screen debug message as UEngine keeps it. */
struct ENGINE_API FScreenMessageString
{
	/** The key it was added under; -1 for messages that never replace another */
	int32 Key = -1;
	FString ScreenMessage;
	FColor DisplayColor;
	/** Seconds the message stays on screen */
	float TimeToDisplay = 0.0f;
	FVector2D TextScale = FVector2D::UnitVector;
};

/** Stand-in addition: fired for every message added, on the thread that added it. */
DECLARE_TS_MULTICAST_DELEGATE_OneParam(FOnScreenDebugMessageAdded, const FScreenMessageString&);

/**
 * The engine object. There is no viewport in the stand-in: messages are kept (the newest
 * MaxScreenMessages of them) and announced through OnScreenDebugMessageAdded, so that a host program can
 * show them and tests can see them. Adding and reading messages is safe from any thread.
 *
 * GEngine is null until the host (or a test) creates the engine: GEngine = NewObject<UEngine>(); and it
 * sets GEngine back to null when done.
 */
UCLASS(config = Engine, transient)
class ENGINE_API UEngine : public UObject
{
	GENERATED_BODY()

public:
	/** The most messages kept; a real screen shows only a handful, and older ones have long expired. */
	static constexpr int32 MaxScreenMessages = 256;

	/**
	 * Shows a message on screen for TimeToDisplay seconds. Key -1 adds a new message (at the top when
	 * bNewerOnTop); any other key replaces the message shown under that key.
	 */
	void AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor, const FString& DebugMessage,
		bool bNewerOnTop = true, const FVector2D& TextScale = FVector2D::UnitVector);

	/** Whether a message is shown under the key. */
	bool OnScreenDebugMessageExists(int32 Key) const;

	/** Removes the message shown under the key. */
	void RemoveOnScreenDebugMessage(int32 Key);

	/** Removes every message. */
	void ClearOnScreenDebugMessages();

	// Stand-in additions, for the host program and the tests.

	/** The messages in screen order, top first. */
	TArray<FScreenMessageString> GetOnScreenDebugMessages() const;

	/** A thread-safe delegate: listeners may be bound and removed while other threads add messages. */
	FOnScreenDebugMessageAdded& OnScreenDebugMessageAdded() { return ScreenMessageAddedDelegate; }

private:
	mutable FCriticalSection MessageLock;

	/** Top first */
	TArray<FScreenMessageString> ScreenMessages;

	FOnScreenDebugMessageAdded ScreenMessageAddedDelegate;
};

/** The engine object; null until the host creates one. */
ENGINE_API extern UEngine* GEngine;
