// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"

// Blackmagic camera control: JSON text messages over a WebSocket at ws://<camera>/control/api/v1/event/websocket.
namespace BlackmagicProtocol
{
	constexpr const TCHAR* UrlScheme = TEXT("ws://");
	constexpr const TCHAR* Path = TEXT("/control/api/v1/event/websocket");

	// Message types and actions, compared without regard to case.
	constexpr const TCHAR* TypeRequest = TEXT("request");
	constexpr const TCHAR* TypeEvent = TEXT("event");
	constexpr const TCHAR* TypeResponse = TEXT("response");
	constexpr const TCHAR* ActionSubscribe = TEXT("subscribe");
	constexpr const TCHAR* ActionPropertyValueChanged = TEXT("propertyValueChanged");

	// The property paths the source subscribes to, in the order of the request.
	constexpr const TCHAR* PathFocus = TEXT("/lens/focus");
	constexpr const TCHAR* PathIris = TEXT("/lens/iris");
	constexpr const TCHAR* PathZoom = TEXT("/lens/zoom");
	constexpr const TCHAR* PathRecord = TEXT("/transports/0/record");
	constexpr const TCHAR* PathTimecode = TEXT("/transports/0/timecode");
	constexpr const TCHAR* PathIso = TEXT("/video/iso");
	constexpr const TCHAR* PathShutter = TEXT("/video/shutter");
	constexpr const TCHAR* PathWhiteBalance = TEXT("/video/whiteBalance");
	constexpr const TCHAR* PathWhiteBalanceTint = TEXT("/video/whiteBalanceTint");

	constexpr const TCHAR* SubscribedProperties[] = {
		PathFocus,
		PathIris,
		PathZoom,
		PathRecord,
		PathTimecode,
		PathIso,
		PathShutter,
		PathWhiteBalance,
		PathWhiteBalanceTint,
	};

}
