// A simulated RED camera speaking RCP1 on 127.0.0.1: takes 128-byte request frames ("#$EXT:<I|G>:<ID>:0\n"
// padded with zero bytes) and answers each "G" request with the line "#$EXT:G:<ID>:<value>\n".
#pragma once

#include "SimulatedCameras/SimulatedCameraMotion.h"
#include "SimulatedCameras/SimulatedFlood.h"
#include "SimulatedCameras/SimulatedTcpServer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/** One request frame as received. */
struct FSimRcp1Request
{
	/** All 128 bytes. */
	std::vector<std::uint8_t> Frame;
	/** 'I' or 'G'; '?' when the frame is not well formed. */
	char Kind = '?';
	std::string ParamId;
	/** "#$EXT:", kind, ":", id, ":0", a line feed, then zero bytes to the end of the frame. */
	bool bWellFormed = false;
	FSimClock::time_point ArrivedAt;
};

class FSimulatedRcp1Camera : public FSimulatedTcpServer, public ISimFloodCamera
{
public:
	/** Every request is one frame of this size. */
	static constexpr std::size_t FrameBytes = 128;

	/** ISO 800, COLTMP 5600, FOCUSF 1000, FOCUSN 3000, SHANGLE 180000, GENLOC 1, TINT 1000, RECORD 0, APRTR 56, FLENGTH 5000. */
	static std::map<std::string, std::string> DefaultValues();
	/** The ten ids in the order the source requests them. */
	static std::vector<std::string> RequestedIds();

	FSimulatedRcp1Camera();
	~FSimulatedRcp1Camera() override;

	// Values the camera sends
	/** Ids are matched without regard to ASCII case; the reply echoes the id as requested. */
	void SetValue(const std::string& Id, const std::string& Value);
	std::string GetValue(const std::string& Id) const;
	/**
	 * Sets the values of the ids that carry these, all at once, in RCP1's integer units: ISO, COLTMP (kelvin),
	 * FOCUSF (the near limit) and FOCUSN (the far limit), SHANGLE (thousandths of a degree),
	 * TINT (thousandths), RECORD, APRTR (tenths of a stop), FLENGTH (hundredths of a millimetre) and POSTTC (the
	 * timecode packed as hours, minutes, seconds and frames, one byte each, high to low). GENLOC is left alone.
	 */
	void ApplyCameraValues(const FSimCameraValues& InValues);
	/** Answer "I" requests too, with "#$EXT:I:<ID>:<value>\n". Off by default. */
	void SetReplyToInfoRequests(bool bInReply);
	/** Writes the text as it is (one write, cut as SetWriteSplit says). */
	bool SendReply(const std::string& Text);
	/** Sends "#$EXT:G:<ID>:<value>\n" for each of Ids (one write per line) this many times per second, while a
	 *  client is connected; 0 stops. Empty Ids means the ten requested ids. */
	void SetUpdateRate(double InUpdatesPerSecond, std::vector<std::string> InIds = {});

	// What the camera has seen
	std::vector<FSimRcp1Request> GetRequests() const;
	std::size_t GetRequestCount() const;
	/** Reply lines written (answers, updates and flood lines; SendReply not counted). */
	std::uint64_t GetRepliesSent() const;

	// ISimFloodCamera interface: "#$EXT:G:ISO:<value>\n" lines, once the client has sent a "G" request on this
	// connection.
	bool IsReadyForFlood() const override;
	bool SendFloodMessages(std::uint64_t FirstValue, std::size_t Count) override;
	std::size_t GetFloodBatchSize() const override;

protected:
	// FSimulatedTcpServer interface
	void OnClientConnected() override;
	void OnClientDisconnected() override;
	bool OnBytesReceived(const std::uint8_t* Data, std::size_t Size) override;
	void OnTick() override;
	std::chrono::nanoseconds GetTickInterval() const override;

private:
	static FSimRcp1Request ParseFrame(const std::uint8_t* Frame);
	void HandleRequest(const FSimRcp1Request& Request);
	bool SendValueLine(char Kind, const std::string& Id);

	/** Bytes of a frame that has not fully arrived; touched by the server thread only. */
	std::vector<std::uint8_t> PartialFrame;

	// Under StateMutex.
	/** Keyed by the upper-case id. */
	std::map<std::string, std::string> Values;
	bool bReplyToInfoRequests = false;
	double UpdatesPerSecond = 0.0;
	std::vector<std::string> UpdateIds;
	std::vector<FSimRcp1Request> Requests;
	std::uint64_t RepliesSent = 0;
	/** A "G" request has arrived on the current connection. */
	bool bValuesRequested = false;
};
