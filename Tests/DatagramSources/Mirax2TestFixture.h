// Copyright Vantrel. All Rights Reserved.

// What the MIRAX 2 source tests share: the subject data as the client applied it, a free loopback port, and a
// source added to the client with the simulated sender pointed at it.
#pragma once

#include "LiveLinkLensRole.h"
#include "LiveLinkLensTypes.h"
#include "LogCapture.h"
#include "MIRAX2LiveLinkSource.h"
#include "Roles/LiveLinkBasicRole.h"
#include "SimulatedCameras/SimulatedMirax2Sender.h"
#include "SourceTestFixture.h"
#include "VantrelLiveLinkModule.h"
#include "VantrelSubjectSettings.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace Mirax2Test
{
	// One static data or frame as the client applied it, in the order applied.
	struct FApplied
	{
		bool bStatic = false;
		FName Subject;
		UClass* Role = nullptr;
		FLiveLinkStaticDataStruct Static;
		FLiveLinkFrameDataStruct Frame;
	};

	// Records what the client applies, through its stand-in delegates; on the game thread only.
	class FAppliedRecorder
	{
	public:
		explicit FAppliedRecorder(FLiveLinkClient& InClient)
			: Client(InClient)
		{
			StaticHandle = Client.OnLiveLinkSubjectStaticDataAdded().AddLambda(
				[this](const FLiveLinkSubjectKey& Key, TSubclassOf<ULiveLinkRole> Role, const FLiveLinkStaticDataStruct& Data)
				{
					FApplied& Entry = Applied.emplace_back();
					Entry.bStatic = true;
					Entry.Subject = Key.SubjectName;
					Entry.Role = Role.Get();
					Entry.Static.InitializeWith(Data);
				});
			FrameHandle = Client.OnLiveLinkSubjectFrameDataAdded().AddLambda(
				[this](const FLiveLinkSubjectKey& Key, TSubclassOf<ULiveLinkRole> Role, const FLiveLinkFrameDataStruct& Data)
				{
					FApplied& Entry = Applied.emplace_back();
					Entry.Subject = Key.SubjectName;
					Entry.Role = Role.Get();
					Entry.Frame.InitializeWith(Data);
				});
		}

		~FAppliedRecorder()
		{
			Client.OnLiveLinkSubjectStaticDataAdded().Remove(StaticHandle);
			Client.OnLiveLinkSubjectFrameDataAdded().Remove(FrameHandle);
		}

		int32 CountStatic(const TCHAR* Subject) const { return Count(Subject, true); }
		int32 CountFrames(const TCHAR* Subject) const { return Count(Subject, false); }
		int32 CountFrames() const
		{
			int32 Result = 0;
			for (const FApplied& Entry : Applied)
			{
				Result += Entry.bStatic ? 0 : 1;
			}
			return Result;
		}

		// The subject's last applied frame or static data; null when there is none.
		const FApplied* Last(const TCHAR* Subject, bool bStatic) const
		{
			for (auto It = Applied.rbegin(); It != Applied.rend(); ++It)
			{
				if (It->bStatic == bStatic && It->Subject == FName(Subject))
				{
					return &*It;
				}
			}
			return nullptr;
		}

		// The subjects of the frames applied, in order.
		std::vector<std::string> FrameSubjects() const
		{
			std::vector<std::string> Names;
			for (const FApplied& Entry : Applied)
			{
				if (!Entry.bStatic)
				{
					Names.push_back(SourceTest::Narrow(Entry.Subject.ToString()));
				}
			}
			return Names;
		}

		const std::vector<FApplied>& GetApplied() const { return Applied; }

	private:
		int32 Count(const TCHAR* Subject, bool bStatic) const
		{
			int32 Result = 0;
			for (const FApplied& Entry : Applied)
			{
				Result += Entry.bStatic == bStatic && Entry.Subject == FName(Subject) ? 1 : 0;
			}
			return Result;
		}

		FLiveLinkClient& Client;
		FDelegateHandle StaticHandle;
		FDelegateHandle FrameHandle;
		std::vector<FApplied> Applied;
	};

	// Every float a frame carries is finite: the camera values, the lens values and the properties.
	inline bool AllFinite(const FLiveLinkFrameDataStruct& Frame)
	{
		const FLiveLinkBaseFrameData* Base = Frame.GetBaseData();
		if (Base == nullptr)
		{
			return false;
		}
		for (float Value : Base->PropertyValues)
		{
			if (!std::isfinite(Value))
			{
				return false;
			}
		}
		if (const FLiveLinkCameraFrameData* Camera = Frame.Cast<FLiveLinkCameraFrameData>())
		{
			const FVector Location = Camera->Transform.GetTranslation();
			const FQuat Rotation = Camera->Transform.GetRotation();
			for (double Value : { double(Camera->FocalLength), double(Camera->Aperture), double(Camera->FocusDistance),
				Location.X, Location.Y, Location.Z, Rotation.X, Rotation.Y, Rotation.Z, Rotation.W })
			{
				if (!std::isfinite(Value))
				{
					return false;
				}
			}
		}
		if (const FLiveLinkLensFrameData* Lens = Frame.Cast<FLiveLinkLensFrameData>())
		{
			for (double Value : { Lens->FxFy.X, Lens->FxFy.Y, Lens->PrincipalPoint.X, Lens->PrincipalPoint.Y })
			{
				if (!std::isfinite(Value))
				{
					return false;
				}
			}
			for (float Value : Lens->DistortionParameters)
			{
				if (!std::isfinite(Value))
				{
					return false;
				}
			}
		}
		return true;
	}

	// A UDP port on Address that nothing holds right now; 0 when none could be had.
	inline uint16 PickFreeUdpPort(const FIPv4Address& Address)
	{
		const int Descriptor = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
		sockaddr_in Local{};
		Local.sin_family = AF_INET;
		Local.sin_addr.s_addr = htonl(Address.Value);
		socklen_t Length = sizeof(Local);
		uint16 Port = 0;
		if (Descriptor >= 0 && bind(Descriptor, reinterpret_cast<const sockaddr*>(&Local), sizeof(Local)) == 0
			&& getsockname(Descriptor, reinterpret_cast<sockaddr*>(&Local), &Length) == 0)
		{
			Port = ntohs(Local.sin_port);
		}
		if (Descriptor >= 0)
		{
			close(Descriptor);
		}
		return Port;
	}

	// A datagram of the simulated sender's encoder object for one camera, for tests that only need a frame.
	inline std::string EncoderDatagram(const std::string& CameraName, double FocalLength = 35.0)
	{
		FSimMirax2Names Names;
		Names.Camera = CameraName;
		FSimCameraValues Values;
		Values.FocalLength = FocalLength;
		return FSimulatedMirax2Sender::MakeJsonDatagram(Values, FSimMirax2Objects(), Names);
	}
}

// A MIRAX 2 source on a loopback port of its own, added to the test's client, and a simulated sender aimed at it.
class FMirax2SourceTest : public FSourceTestBase
{
protected:
	void SetUp() override
	{
		FSourceTestBase::SetUp();
		Recorder = std::make_unique<Mirax2Test::FAppliedRecorder>(*Client);
	}

	void TearDown() override
	{
		Sender.Stop();
		Recorder.reset();
		Source.Reset();
		FSourceTestBase::TearDown();
	}

	// A source listening on Address and a port that was free a moment ago (another is tried should it be
	// taken meanwhile); the sender aims at it. The source is not added to the client.
	TSharedPtr<FMIRAX2LiveLinkSource> MakeSource(const FIPv4Address& Address = FIPv4Address::InternalLoopback)
	{
		constexpr int Attempts = 10;
		for (int Attempt = 0; Attempt < Attempts; ++Attempt)
		{
			const uint16 Port = Mirax2Test::PickFreeUdpPort(Address);
			TSharedPtr<FMIRAX2LiveLinkSource> Made = MakeShared<FMIRAX2LiveLinkSource>(FIPv4Endpoint(Address, Port));
			if (Port != 0 && Made->IsSourceStillValid())
			{
				Endpoint = FIPv4Endpoint(Address, Port);
				return Made;
			}
		}
		ADD_FAILURE() << "no free UDP port for a source";
		return nullptr;
	}

	// MakeSource, added to the client, and the sender started towards it.
	bool StartSourceAndSender()
	{
		Source = MakeSource();
		if (!Source.IsValid())
		{
			return false;
		}
		SourceGuid = Client->AddSource(Source);
		return Sender.Start(SourceTest::Narrow(Endpoint.Address.ToString()), Endpoint.Port);
	}

	// Sends Bytes and runs engine frames until the client has applied Frames more frames in all.
	bool SendAndWaitForFrames(const std::string& Bytes, int32 Frames = 1)
	{
		const int32 Target = Recorder->CountFrames() + Frames;
		return Sender.SendRaw(Bytes) && WaitUntil([&] { return Recorder->CountFrames() >= Target; });
	}

	FLiveLinkSubjectKey Key(const TCHAR* Subject) const { return FLiveLinkSubjectKey(SourceGuid, FName(Subject)); }

	// Polls Predicate, which another thread makes true, without running engine frames: what waits for the game
	// thread keeps waiting. False on timeout.
	static bool WaitWithoutEngineFrames(const std::function<bool()>& Predicate)
	{
		const double Deadline = FPlatformTime::Seconds() + SourceTest::WaitTimeoutSeconds;
		while (!Predicate())
		{
			if (FPlatformTime::Seconds() >= Deadline)
			{
				return false;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		return true;
	}

	TSharedPtr<FMIRAX2LiveLinkSource> Source;
	FGuid SourceGuid;
	FIPv4Endpoint Endpoint;
	FSimulatedMirax2Sender Sender;
	std::unique_ptr<Mirax2Test::FAppliedRecorder> Recorder;
};
