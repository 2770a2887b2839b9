// A simulated ARRI camera speaking CAP on 127.0.0.1: greets each client, hands out a challenge, checks the MD5
// answer, records the subscription and sends variable events on demand or at a rate.
#pragma once

#include "SimulatedCameras/SimulatedCameraMotion.h"
#include "SimulatedCameras/SimulatedCapMessages.h"
#include "SimulatedCameras/SimulatedFlood.h"
#include "SimulatedCameras/SimulatedTcpServer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum class ESimLoginResult
{
	/** No password message on this connection yet. */
	None,
	Accepted,
	Rejected,
};

/** One variable as the camera sends it: a type-4 id, then RawBits as a value of Type (5, 6 or 7). */
struct FSimCapVariable
{
	std::uint16_t Id = 0;
	std::uint16_t Type = SimCap::TypeUInt32;
	std::uint32_t RawBits = 0;
};

struct FSimulatedArriCameraConfig
{
	/** Expected answer: MD5 over these bytes followed by the challenge bytes. */
	std::string Password;
	/** Type of the challenge value: 9, 10 or 11. */
	std::uint16_t ChallengeType = SimCap::TypeBytes;
	/** Empty: 16 fresh random bytes for every challenge. */
	std::vector<std::uint8_t> FixedChallenge;
	/** Type of the login result number (1 accepted, 0 rejected). */
	std::uint16_t ResultValueType = SimCap::TypeUInt16;
	/** Send the 0x0087 greeting as soon as a client connects. */
	bool bGreetOnConnect = true;
	/** Body of the 0x0087 greeting; the source does not look at it. */
	std::vector<std::uint8_t> GreetingBody;
};

class FSimulatedArriCamera : public FSimulatedTcpServer, public ISimFloodCamera
{
public:
	/** The variables every camera starts with, one for each id the source subscribes to. */
	static std::vector<FSimCapVariable> DefaultVariables();

	explicit FSimulatedArriCamera(FSimulatedArriCameraConfig InConfig = {});
	~FSimulatedArriCamera() override;

	// Values the camera sends
	/** Adds or replaces a variable; rate-driven rounds send every variable set, in id order. */
	void SetVariable(std::uint16_t Id, std::uint32_t RawBits, std::uint16_t Type);
	void RemoveVariable(std::uint16_t Id);
	void ClearVariables();
	/**
	 * Sets the variables that carry these values, all at once (a round never shows half of them): colour
	 * temperature, tint, exposure index, exposure angle, focus distance (halfway between near and far), iris,
	 * zoom and the record bit of the camera state. CAP carries no timecode.
	 */
	void ApplyCameraValues(const FSimCameraValues& Values);
	std::vector<FSimCapVariable> GetVariables() const;
	/**
	 * While subscribed, sends a round (one event per variable) this many times per second, the first at once.
	 * 0 sends only on demand. bRoundInOneWrite joins a round into one write instead of one write per event.
	 */
	void SetEventRate(double InRoundsPerSecond, bool bInRoundInOneWrite = false);
	/** Sends these events now, subscribed or not: one write each, or all in one write. */
	bool SendVariableEvents(const std::vector<FSimCapVariable>& Events, bool bOneWrite = false);
	/** Sends the 0x0087 greeting now, which makes the source start a new login. */
	bool SendGreeting();
	void SetPassword(const std::string& InPassword);

	// What the camera has seen (cumulative since Start unless noted)
	std::vector<FSimCapMessage> GetReceivedMessages() const;
	int GetChallengeRequestCount() const;
	int GetPasswordAttemptCount() const;
	int GetAcceptedLoginCount() const;
	int GetRejectedLoginCount() const;
	/** Of the current (or last) connection. */
	ESimLoginResult GetLoginResult() const;
	/** The challenge last handed out. */
	std::vector<std::uint8_t> GetLastChallenge() const;
	/** Of the current connection: a subscribe message has arrived. */
	bool IsSubscribed() const;
	/** Ids of the last subscribe message, in its order (type-4 values only). */
	std::vector<std::uint16_t> GetSubscribedIds() const;
	/** The last subscribe message, header included, as received. */
	std::vector<std::uint8_t> GetSubscribeBytes() const;
	int GetKeepAliveCount() const;
	std::vector<FSimClock::time_point> GetKeepAliveTimes() const;
	std::uint64_t GetEventsSent() const;
	/** Streams that lost their framing (the connection was dropped for it). */
	int GetProtocolErrorCount() const;

	// ISimFloodCamera interface: exposure index (ISO) events, the sequence value as the signed 32-bit value (held
	// at its largest once the sequence passes it), once the client has subscribed.
	bool IsReadyForFlood() const override;
	bool SendFloodMessages(std::uint64_t FirstValue, std::size_t Count) override;
	std::size_t GetFloodBatchSize() const override;

protected:
	// FSimulatedTcpServer interface
	void OnClientConnected() override;
	bool OnBytesReceived(const std::uint8_t* Data, std::size_t Size) override;
	void OnTick() override;
	std::chrono::nanoseconds GetTickInterval() const override;

private:
	void HandleMessage(const FSimCapMessage& Message);
	void AnswerChallengeRequest();
	void AnswerPassword(const FSimCapMessage& Message);
	void RecordSubscription(const FSimCapMessage& Message);
	bool SendRound();

	/** Reassembles what the client writes; touched by the server thread only. */
	FSimCapStreamReader Reader;

	// Under StateMutex.
	FSimulatedArriCameraConfig Config;
	std::map<std::uint16_t, FSimCapVariable> Variables;
	double RoundsPerSecond = 0.0;
	bool bRoundInOneWrite = false;
	std::vector<FSimCapMessage> ReceivedMessages;
	int ChallengeRequestCount = 0;
	int PasswordAttemptCount = 0;
	int AcceptedLoginCount = 0;
	int RejectedLoginCount = 0;
	ESimLoginResult LoginResult = ESimLoginResult::None;
	std::vector<std::uint8_t> LastChallenge;
	bool bSubscribed = false;
	std::vector<std::uint16_t> SubscribedIds;
	std::vector<std::uint8_t> SubscribeBytes;
	std::vector<FSimClock::time_point> KeepAliveTimes;
	std::uint64_t EventsSent = 0;
	int ProtocolErrorCount = 0;
};
