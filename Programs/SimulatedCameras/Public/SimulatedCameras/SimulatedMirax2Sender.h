// A simulated MIRAX 2 sender: one-way UDP datagrams, each either one JSON object holding any of the four named
// objects ("encoder_data", "distortion_data", "camera_transform_data", "controller_data") or one line record of
// 41 comma-separated fields marked by a 0xF3 byte. Sends to a loopback address, or to a multicast group with a
// time-to-live of 0, so that group datagrams are delivered to this host's members and never leave it (and a group
// is only ever used inside a network namespace of a test's own).
#pragma once

#include "SimulatedCameras/SimulatedCameraMotion.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

/** Which datagrams one round sends: one JSON datagram with the chosen objects, and a line record when chosen. */
struct FSimMirax2Objects
{
	bool bEncoder = true;
	bool bDistortion = false;
	bool bCameraTransform = false;
	bool bController = false;
	bool bLineRecord = false;

	bool AnyJson() const { return bEncoder || bDistortion || bCameraTransform || bController; }

	/** Comma-separated words: encoder, distortion, transform, controller, line, json (the four objects), all. */
	static bool Parse(const std::string& Text, FSimMirax2Objects& Out);
};

/** The names the datagrams carry. */
struct FSimMirax2Names
{
	/** "cameraName" of the three camera objects. */
	std::string Camera = "SimCam";
	/** "controllerName" of "controller_data". */
	std::string Controller = "SimPad";
	/** Field 1 of the line record. */
	std::string Lens = "SimLens";
};

class FSimulatedMirax2Sender
{
public:
	static constexpr std::uint16_t DefaultPort = 60608;
	static constexpr const char* DefaultGroup = "236.12.12.12";
	/** The byte that marks a line record; this sender writes it first in field 0. */
	static constexpr unsigned char LineRecordMarker = 0xF3;
	static constexpr int LineRecordFieldCount = 41;

	FSimulatedMirax2Sender() = default;
	FSimulatedMirax2Sender(const FSimulatedMirax2Sender&) = delete;
	FSimulatedMirax2Sender& operator=(const FSimulatedMirax2Sender&) = delete;
	~FSimulatedMirax2Sender();

	/**
	 * Opens a UDP socket towards InAddress:InPort: an address of 127.0.0.0/8 or a multicast group (224.0.0.0/4).
	 * False, with a line to the log sink, for any other address or when the socket cannot be made.
	 */
	bool Start(const std::string& InAddress, std::uint16_t InPort = DefaultPort);
	/** Stops the sending thread and closes the socket. Safe to call twice. */
	void Stop();

	std::string GetAddress() const { return Address; }
	std::uint16_t GetPort() const { return Port; }
	/** The local port datagrams leave from; 0 before Start. */
	std::uint16_t GetLocalPort() const;
	bool IsGroup() const { return bGroup; }

	void SetObjects(const FSimMirax2Objects& InObjects);
	void SetNames(const FSimMirax2Names& InNames);
	/** The values the next datagrams carry. */
	void ApplyCameraValues(const FSimCameraValues& InValues);

	/** Sends this many rounds a second from a thread of its own; 0 stops sending. */
	void SetRate(double InRoundsPerSecond);
	/** Sends one round now; false when a datagram could not be sent. */
	bool SendRound();
	/** Sends Bytes as one datagram, as they are. */
	bool SendRaw(const std::string& Bytes);
	/** Datagrams sent since Start. */
	std::uint64_t GetDatagramsSent() const { return DatagramsSent.load(); }

	void SetLogSink(std::function<void(const std::string&)> InSink);

	/** The JSON datagram of the chosen objects for these values; empty when no object is chosen. */
	static std::string MakeJsonDatagram(const FSimCameraValues& Values, const FSimMirax2Objects& Objects, const FSimMirax2Names& Names);
	/** The line record for these values. */
	static std::string MakeLineRecord(const FSimCameraValues& Values, const FSimMirax2Names& Names);

private:
	void SendLoop();
	void Log(const std::string& Line) const;

	std::string Address;
	std::uint16_t Port = 0;
	bool bGroup = false;
	int Socket = -1;

	mutable std::mutex Mutex;
	std::condition_variable Wake;
	FSimCameraValues Values;
	FSimMirax2Objects Objects;
	FSimMirax2Names Names;
	double Rate = 0.0;
	bool bStopping = false;
	std::function<void(const std::string&)> LogSink;

	std::atomic<std::uint64_t> DatagramsSent{0};
	std::thread Thread;
};
