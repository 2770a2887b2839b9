/*
 * Defines the global GEngine and UEngine's on-screen debug messages, kept top first in
 * ScreenMessages under MessageLock. AddOnScreenDebugMessage builds the message, then replaces or
 * inserts it under the lock, and broadcasts it once the lock is released. The other methods check,
 * remove, clear or copy the list under the same lock.
 */
#include "Engine/Engine.h"

#include "Misc/ScopeLock.h"
#include "Modules/ModuleManager.h"

UEngine* GEngine = nullptr;

void UEngine::AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor, const FString& DebugMessage,
	bool bNewerOnTop, const FVector2D& TextScale)
{
	FScreenMessageString Message;
	Message.Key = Key;
	Message.ScreenMessage = DebugMessage;
	Message.DisplayColor = DisplayColor;
	Message.TimeToDisplay = TimeToDisplay;
	Message.TextScale = TextScale;

	{
		FScopeLock Lock(&MessageLock);
		int32 Replaced = INDEX_NONE;
		// Key -1 skips the search, so every such call adds a new message.
		if (Key != -1)
		{
			Replaced = ScreenMessages.IndexOfByPredicate([Key](const FScreenMessageString& Shown) { return Shown.Key == Key; });
		}
		if (Replaced != INDEX_NONE)
		{
			// A replaced message keeps its slot, whatever bNewerOnTop says.
			ScreenMessages[Replaced] = Message;
		}
		else
		{
			// Example: with 256 messages and bNewerOnTop, the bottom one is removed and the new
			// one goes to index 0, so the count stays 256.
			if (ScreenMessages.Num() >= MaxScreenMessages)
			{
				// The oldest message is the one furthest from where new ones go.
				ScreenMessages.RemoveAt(bNewerOnTop ? ScreenMessages.Num() - 1 : 0);
			}
			if (bNewerOnTop)
			{
				ScreenMessages.Insert(Message, 0);
			}
			else
			{
				ScreenMessages.Add(Message);
			}
		}
	}

	// Outside the message lock, with this call's own copy: a listener may read the messages back.
	ScreenMessageAddedDelegate.Broadcast(Message);
}

bool UEngine::OnScreenDebugMessageExists(int32 Key) const
{
	FScopeLock Lock(&MessageLock);
	return ScreenMessages.ContainsByPredicate([Key](const FScreenMessageString& Shown) { return Shown.Key == Key; });
}

void UEngine::RemoveOnScreenDebugMessage(int32 Key)
{
	FScopeLock Lock(&MessageLock);
	// Removes every message with that key; with -1 that is every message added without a key.
	ScreenMessages.RemoveAll([Key](const FScreenMessageString& Shown) { return Shown.Key == Key; });
}

void UEngine::ClearOnScreenDebugMessages()
{
	FScopeLock Lock(&MessageLock);
	ScreenMessages.Empty();
}

TArray<FScreenMessageString> UEngine::GetOnScreenDebugMessages() const
{
	FScopeLock Lock(&MessageLock);
	// Returns a copy, which callers read after the lock is released.
	return ScreenMessages;
}

IMPLEMENT_MODULE(FDefaultModuleImpl, Engine);
