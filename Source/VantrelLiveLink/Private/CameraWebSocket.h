// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "Containers/Ticker.h"
#include "Templates/Function.h"

class IWebSocket;

// One WebSocket to a camera, and the hand-off of its messages to the source, all on the game thread.
//
// The engine's WebSockets module raises every message that came in since the last frame, in one go and
// without a bound, from its tick: here each one is only set aside, which costs a copy. Once a frame, from
// the core ticker, the source then decodes what was set aside, oldest first, for at most DecodeBudgetSeconds,
// and pushes once; what is left waits for the next frame. What is set aside is bounded too: past
// MaxPendingBytes the oldest messages are skipped (logged once), so that a camera that sends faster than
// its messages can be decoded costs bounded memory and the newest values still arrive.
//
// The engine's module holds a WebSocket from Connect until its connection ends, and goes on raising its
// events to whatever handlers are bound. So this class closes the WebSocket when it goes, while it
// connects too (the close then waits for the connection), and unbinds every handler first: no event
// reaches a source that is being destroyed.
class FCameraWebSocket
{
public:
	// What the source does; each runs on the game thread.
	struct FHandlers
	{
		TFunction<void()> OnConnected;
		TFunction<void(const FString& Error)> OnConnectionError;
		TFunction<void(int32 StatusCode, const FString& Reason, bool bWasClean)> OnClosed;
		// One text message, in the order they came.
		TFunction<void(const FString& Message)> OnMessage;
		// After a frame's messages were handed to OnMessage, once.
		TFunction<void()> OnMessagesHandled;
		// The first time messages are skipped for want of time to decode them.
		TFunction<void()> OnMessagesSkipped;
	};

	// How long one frame may spend decoding one camera's messages: a quarter of a 60 Hz frame.
	static constexpr double DecodeBudgetSeconds = 0.004;

	// How much text may wait to be decoded, in bytes of TCHAR: 16 MiB, eight of the largest text
	// messages the WebSockets module takes, or some 100,000 small ones (about a tenth of a second of
	// decoding).
	static constexpr int64 MaxPendingBytes = 16 * 1024 * 1024;

	FCameraWebSocket() = default;
	~FCameraWebSocket();

	FCameraWebSocket(const FCameraWebSocket&) = delete;
	FCameraWebSocket& operator=(const FCameraWebSocket&) = delete;

	// Loads the WebSockets module if needed and makes the WebSocket for InUrl (no sub-protocol, no
	// upgrade headers); nothing is sent before Connect. False when no WebSocket could be made.
	bool Create(const FString& InUrl);

	bool IsValid() const { return WebSocket.IsValid(); }

	// Game thread (the engine's Connect is a game-thread call): binds the four events, in the order
	// connected, error, closed, message, and starts connecting.
	void BindAndConnect(FHandlers&& InHandlers);

	// Game thread: queues one text message.
	void Send(const FString& InText);

	// Game thread: asks once for a normal closure, when the WebSocket connects or is connected (while it
	// connects, the close goes out once the connection stands), and stops handing messages on.
	void Close();

	// Game thread: stops handing messages on, those set aside included; the connection stays.
	void StopReceiving();

private:
	// Core ticker, once a frame: hands what was set aside to the source, within the budget.
	bool Tick(float DeltaTime);

	// Drops what was set aside and takes no more.
	void DropPending();

	TSharedPtr<IWebSocket> WebSocket;

	FHandlers Handlers;

	// Messages set aside for the source: those before Head are handed on already.
	TArray<FString> Pending;
	int32 Head = 0;
	int64 PendingBytes = 0;

	// Messages skipped because too much waited; logged the first time.
	int64 SkippedMessages = 0;

	// Set by Close and StopReceiving: messages go to no one from then on.
	bool bReceiving = true;

	// Connect was called: from then on the module holds the WebSocket until its connection ends.
	bool bConnectCalled = false;

	// The connection ended (OnClosed or OnConnectionError): there is nothing left to close.
	bool bConnectionEnded = false;

	// A close was asked for: a second Close would only be refused.
	bool bCloseRequested = false;

	FTSTicker::FDelegateHandle TickHandle;
};
