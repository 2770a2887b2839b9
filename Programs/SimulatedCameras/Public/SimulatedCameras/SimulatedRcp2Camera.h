// A simulated RED camera speaking RCP2: JSON text messages over a WebSocket at "/rcp" (port 9998 unless told
// otherwise). Answers "rcp_config" with "rcp_config", each "rcp_get" with the parameter's current value
// ("rcp_cur_int" or "rcp_cur_str"), and sends value messages at a chosen rate while a client is connected.
#pragma once

#include "SimulatedCameras/SimulatedCameraMotion.h"
#include "SimulatedCameras/SimulatedFlood.h"
#include "SimulatedCameras/SimulatedWebSocketServer.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

/** A parameter's current value: an integer ("rcp_cur_int") or a display text ("rcp_cur_str"). */
struct FSimRcp2Value
{
	bool bText = false;
	std::int64_t Integer = 0;
	std::string Text;

	bool operator==(const FSimRcp2Value&) const = default;
};

/** One message from the client, as the camera understood it. */
struct FSimRcp2Request
{
	/** The message exactly as received. */
	std::string Text;
	/** The "type" member; empty when the message is not a JSON object or has no string "type". */
	std::string Type;
	/** The "id" member of an "rcp_get"; empty otherwise. */
	std::string Id;
	/** The text parsed as a JSON object. */
	bool bParsed = false;
};

class FSimulatedRcp2Camera : public FSimulatedWebSocketServer, public ISimFloodCamera
{
public:
	static constexpr std::uint16_t DefaultPort = 9998;
	static constexpr const char* Path = "/rcp";

	/** The twelve ids in the order the source requests them. */
	static std::vector<std::string> RequestedIds();
	/**
	 * ISO 800, COLOR_TEMPERATURE 5600, FOCUS_DIST_NEAR 1000, FOCUS_DIST_FAR 3000, APERTURE 56, LENS_FOCAL_LENGTH 50,
	 * EXPOSURE_ANGLE 180000, CAMERA_ID "A001", TIMECODE "01:00:00:00", GENLOCK_STATE 1, TINT 1000, RECORD_STATE 0.
	 */
	static std::map<std::string, FSimRcp2Value> DefaultValues();

	FSimulatedRcp2Camera();
	~FSimulatedRcp2Camera() override;

	/** Listens on InAddress:InPort at Path. */
	bool Start(const std::string& InAddress, std::uint16_t InPort = DefaultPort);

	// Values the camera sends
	/** Ids are matched without regard to ASCII case; messages carry the id in capitals. */
	void SetIntValue(const std::string& Id, std::int64_t Value);
	void SetTextValue(const std::string& Id, const std::string& Value);
	std::optional<FSimRcp2Value> GetValue(const std::string& Id) const;
	/**
	 * Sets the ids that carry these, all at once, in RCP2's units: ISO, COLOR_TEMPERATURE (kelvin),
	 * FOCUS_DIST_NEAR and FOCUS_DIST_FAR (millimetres), APERTURE (tenths of a stop), LENS_FOCAL_LENGTH
	 * (millimetres), EXPOSURE_ANGLE and TINT (thousandths), RECORD_STATE and TIMECODE (the text hh:mm:ss:ff).
	 * CAMERA_ID and GENLOCK_STATE are left alone.
	 */
	void ApplyCameraValues(const FSimCameraValues& InValues);
	/** Sends the id's current value now; false for an unknown id or with no client. */
	bool SendValue(const std::string& Id);
	/**
	 * While a client is connected, sends this many value messages per second, one id after the other in the
	 * order of Ids (empty: the twelve requested ids); 0 stops.
	 */
	void SetUpdateRate(double InMessagesPerSecond, std::vector<std::string> InIds = {});

	// What the camera has seen (cumulative since Start)
	std::vector<FSimRcp2Request> GetRequests() const;
	int GetConfigRequestCount() const;
	/** Ids of the "rcp_get" messages, in arrival order, as the client wrote them. */
	std::vector<std::string> GetRequestedIds() const;
	/** Value messages written by answers, updates, SendValue and the flood (SendText not counted). */
	std::uint64_t GetValueMessagesSent() const;

	// ISimFloodCamera interface: "rcp_cur_int" messages for ISO, once the client has sent an "rcp_get" on this
	// connection.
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
	/** The message that carries Id's value; empty for an unknown id. */
	std::string MakeValueMessage(const std::string& Id) const;

	// Under StateMutex.
	/** Keyed by the upper-case id. */
	std::map<std::string, FSimRcp2Value> Values;
	double MessagesPerSecond = 0.0;
	std::vector<std::string> UpdateIds;
	std::size_t NextUpdate = 0;
	std::vector<FSimRcp2Request> Requests;
	std::uint64_t ValueMessagesSent = 0;
	/** An "rcp_get" has arrived on the current connection. */
	bool bValuesRequested = false;
};
