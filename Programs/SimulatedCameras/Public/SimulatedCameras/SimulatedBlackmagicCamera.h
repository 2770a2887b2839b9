// A simulated Blackmagic camera publishing its settings over a WebSocket at "/control/api/v1/event/websocket":
// answers a subscribe request with the current value of each subscribed property it knows, then sends
// "propertyValueChanged" events for the subscribed properties at a chosen rate.
#pragma once

#include "SimulatedCameras/SimulatedCameraMotion.h"
#include "SimulatedCameras/SimulatedFlood.h"
#include "SimulatedCameras/SimulatedWebSocketServer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/** One message from the client, as the camera understood it. */
struct FSimBlackmagicRequest
{
	/** The message exactly as received. */
	std::string Text;
	/** A JSON object with "type" "request", "data"."action" "subscribe" and an array "data"."properties". */
	bool bSubscribe = false;
	/** The string members of "properties", in order. */
	std::vector<std::string> Properties;
};

class FSimulatedBlackmagicCamera : public FSimulatedWebSocketServer, public ISimFloodCamera
{
public:
	static constexpr const char* Path = "/control/api/v1/event/websocket";

	/** The nine paths in the order the source subscribes to them. */
	static std::vector<std::string> PropertyPaths();
	/** Path to value object: focus 0.5, zoom 50 mm, iris f/2.8, not recording, timecode 01:00:00:00, ISO 800,
	 *  shutter angle 180, white balance 5600, tint 0. */
	static std::map<std::string, std::string> DefaultValues();

	FSimulatedBlackmagicCamera();
	~FSimulatedBlackmagicCamera() override;

	/** Listens on InAddress:InPort (0 picks a free port) at Path. */
	bool Start(const std::string& InAddress, std::uint16_t InPort);

	// Values the camera sends
	/** Sets a property's value object as JSON text, sent as it is (tests put broken objects here too). */
	void SetPropertyValue(const std::string& Property, const std::string& ObjectJson);
	/** The value object text; empty for an unknown property. */
	std::string GetPropertyValue(const std::string& Property) const;
	void SetFocus(double Normalised);
	void SetZoom(double FocalLength, double Normalised);
	void SetIris(double ApertureNumber, double ApertureStop, bool bContinuousAutoExposure = false);
	void SetRecording(bool bRecording);
	/** Hours, minutes, seconds and frames as two BCD digits each, high byte to low. */
	void SetTimecode(std::uint32_t Bcd);
	void SetIso(std::int32_t Iso);
	void SetShutterAngle(double Angle, bool bContinuousAutoExposure = false);
	void SetShutterSpeed(double Speed, bool bContinuousAutoExposure = false);
	void SetWhiteBalance(std::int32_t Kelvin);
	void SetWhiteBalanceTint(std::int32_t Tint);
	/**
	 * Sets all nine properties at once, in the camera's units: focus and zoom also as a 0-1 position over the
	 * lens's range (a 24-70 mm zoom focusing from 0.3 m to 10 m), the iris as its stop and aperture value, the
	 * shutter as an angle, the tint in the camera's -50 to 50 steps and the timecode as BCD.
	 */
	void ApplyCameraValues(const FSimCameraValues& InValues);

	/** Sends a change event with the property's current value now, subscribed or not; false when unknown. */
	bool SendPropertyChange(const std::string& Property);
	/**
	 * While subscribed, sends this many change events per second, one property after the other in the order of
	 * Properties (empty: the nine paths), skipping those not subscribed; 0 stops.
	 */
	void SetEventRate(double InEventsPerSecond, std::vector<std::string> InProperties = {});

	// What the camera has seen
	std::vector<FSimBlackmagicRequest> GetRequests() const;
	int GetSubscribeCount() const;
	/** Of the current connection. */
	bool IsSubscribed() const;
	/** Properties of the last subscribe request, in its order. */
	std::vector<std::string> GetSubscribedProperties() const;
	/** Change events written by the rate, SendPropertyChange and the flood (SendText not counted). */
	std::uint64_t GetEventsSent() const;

	// ISimFloodCamera interface: "propertyValueChanged" events of "/video/iso", once the camera has answered a
	// subscribe request on this connection.
	bool IsReadyForFlood() const override;
	bool SendFloodMessages(std::uint64_t FirstValue, std::size_t Count) override;
	std::size_t GetFloodBatchSize() const override;

protected:
	// FSimulatedWebSocketServer interface
	void OnClientConnected() override;
	void OnClientDisconnected() override;
	void OnTextMessage(const std::string& Text) override;
	void OnTick() override;
	std::chrono::nanoseconds GetTickInterval() const override;

private:
	void AnswerSubscribe(const FSimBlackmagicRequest& Request);

	// Under StateMutex.
	std::map<std::string, std::string> Values;
	double EventsPerSecond = 0.0;
	std::vector<std::string> EventProperties;
	std::size_t NextEvent = 0;
	std::vector<FSimBlackmagicRequest> Requests;
	bool bSubscribed = false;
	std::vector<std::string> SubscribedProperties;
	std::uint64_t EventsSent = 0;
	/** The camera has answered a subscribe request on the current connection (and not since it ended). */
	bool bSubscribeAnswered = false;
};
