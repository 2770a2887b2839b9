// Source kinds and connection strings: the host names the plug-in's entries, finds their factories through
// reflection, and makes sources from strings with the factories' own CreateSource.
#include "Async/TaskGraphInterfaces.h"
#include "ILiveLinkSource.h"
#include "Misc/OutputDevice.h"
#include "Misc/OutputDeviceHelper.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/ScopeLock.h"
#include "LiveLinkSourceFactory.h"
#include "Modules/ModuleManager.h"
#include "SimulatedCameras/SimulatedArriCamera.h"
#include "SourceKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	/** Collects the ModuleLog lines written while it exists, instead of the standard error device. */
	class FModuleLogCapture final : public FOutputDevice
	{
	public:
		FModuleLogCapture()
			: bStandardErrorWasEnabled(GLog->IsStandardErrorEnabled())
		{
			GLog->SetStandardErrorEnabled(false);
			GLog->AddOutputDevice(this);
		}
		virtual ~FModuleLogCapture() override
		{
			GLog->RemoveOutputDevice(this);
			GLog->SetStandardErrorEnabled(bStandardErrorWasEnabled);
		}

		virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override
		{
			if (Category == FName(TEXT("ModuleLog")))
			{
				FScopeLock Lock(&Mutex);
				const ELogVerbosity::Type Level = ELogVerbosity::Type(Verbosity & ELogVerbosity::VerbosityMask);
				Lines.push_back(std::string(TCHAR_TO_UTF8(FOutputDeviceHelper::VerbosityToString(Level))) + ": " + TCHAR_TO_UTF8(V));
			}
		}
		virtual bool CanBeUsedOnAnyThread() const override { return true; }

		std::vector<std::string> GetLines() const
		{
			FScopeLock Lock(&Mutex);
			return Lines;
		}

	private:
		const bool bStandardErrorWasEnabled;
		mutable FCriticalSection Mutex;
		std::vector<std::string> Lines;
	};

	std::string Narrow(const FString& Text)
	{
		return std::string(TCHAR_TO_UTF8(*Text));
	}
}

TEST(HostSourceKinds, FindsEntriesByDisplayNameOrAliasIgnoringCase)
{
	// The plug-in's factories are found once its module is loaded, as in the editor.
	ASSERT_NE(FModuleManager::Get().LoadModule(TEXT("VantrelLiveLink")), nullptr);
	struct FCase
	{
		const TCHAR* Name;
		/** Null when no kind matches. */
		const TCHAR* DisplayName;
		bool bAvailable;
	};
	const FCase Cases[] = {
		{ TEXT("arri"), TEXT("Arri CAP LiveLink"), true },
		{ TEXT("ARRI"), TEXT("Arri CAP LiveLink"), true },
		{ TEXT("arri cap livelink"), TEXT("Arri CAP LiveLink"), true },
		{ TEXT("rcp1"), TEXT("RED RCP1 LiveLink"), true },
		{ TEXT("RED RCP1 LiveLink"), TEXT("RED RCP1 LiveLink"), true },
		{ TEXT("rcp2"), TEXT("RED RCP2 LiveLink"), true },
		{ TEXT("Blackmagic"), TEXT("Blackmagic LiveLink"), true },
		{ TEXT("blackmagic livelink"), TEXT("Blackmagic LiveLink"), true },
		{ TEXT("mirax 2 livelink"), TEXT("MIRAX 2 LiveLink"), true },
		{ TEXT("mirax2"), TEXT("MIRAX 2 LiveLink"), true },
		{ TEXT("MIRAX2"), TEXT("MIRAX 2 LiveLink"), true },
		{ TEXT("arri "), nullptr, false },
		{ TEXT("Arri CAP"), nullptr, false },
		{ TEXT(""), nullptr, false },
	};
	for (const FCase& Case : Cases)
	{
		const FHostSourceKind* Kind = HostSourceKinds::Find(Case.Name);
		if (!Case.DisplayName)
		{
			EXPECT_EQ(Kind, nullptr) << Narrow(Case.Name);
			continue;
		}
		ASSERT_NE(Kind, nullptr) << Narrow(Case.Name);
		EXPECT_EQ(FString(Kind->DisplayName), FString(Case.DisplayName)) << Narrow(Case.Name);
		EXPECT_EQ(Kind->IsAvailable(), Case.bAvailable) << Narrow(Case.Name);
	}
	EXPECT_EQ(HostSourceKinds::GetAll().Num(), 5);
}

TEST(HostSourceKinds, ConnectionStringsAreReadByTheEntriesFactories)
{
	ASSERT_NE(FModuleManager::Get().LoadModule(TEXT("VantrelLiveLink")), nullptr);
	// A port that refuses connections, so the sources that are made fail fast and send nothing.
	FSimulatedArriCamera Refusing;
	ASSERT_TRUE(Refusing.StartRefusing());
	const FString Endpoint = FString::Printf(TEXT("127.0.0.1:%u"), unsigned(Refusing.GetPort()));

	// Nothing listens on the RCP2 port of this address either.
	const FString Rcp2Address = TEXT("127.0.10.9");

	struct FCase
	{
		const TCHAR* Kind;
		/** "@" stands for the endpoint text, "%" for the RCP2 address. */
		const TCHAR* Connection;
		bool bMakesSource;
		/** The one ModuleLog line explaining why there is no source; null when nothing is logged. */
		const TCHAR* Warning;
	};
	const FCase Cases[] = {
		{ TEXT("arri"), TEXT("@,secret"), true, nullptr },
		{ TEXT("arri"), TEXT("@,,secret"), true, nullptr }, // the empty piece is dropped
		{ TEXT("arri"), TEXT(",@,secret,"), true, nullptr },
		{ TEXT("arri"), TEXT("@,"), false, TEXT("Cant parse IP and Password") }, // empty password: one piece
		{ TEXT("arri"), TEXT("@,se,cret"), false, TEXT("Cant parse IP and Password") },
		{ TEXT("arri"), TEXT(""), false, TEXT("Cant parse IP and Password") },
		{ TEXT("arri"), TEXT("camera:5055,secret"), false, TEXT("Cant parse IP") },
		{ TEXT("arri"), TEXT("127.0.0.1,secret"), false, TEXT("Cant parse IP") },
		{ TEXT("arri"), TEXT("127.0.0.1:70000,secret"), false, TEXT("Cant parse IP") },
		{ TEXT("rcp1"), TEXT("@,"), true, nullptr },
		{ TEXT("rcp1"), TEXT("@"), true, nullptr },
		{ TEXT("rcp1"), TEXT("@,ignored,too"), true, nullptr }, // pieces after the endpoint are never read
		{ TEXT("rcp1"), TEXT(""), false, TEXT("Cant parse IP") },
		{ TEXT("rcp1"), TEXT(",,,"), false, TEXT("Cant parse IP") },
		{ TEXT("rcp1"), TEXT("red-camera:1111,"), false, TEXT("Cant parse IP") },
		// The WebSocket kinds take any text but an empty one, and say nothing when they make no source.
		{ TEXT("rcp2"), TEXT("%"), true, nullptr },
		{ TEXT("rcp2"), TEXT(""), false, nullptr },
		{ TEXT("blackmagic"), TEXT("@"), true, nullptr },
		{ TEXT("blackmagic"), TEXT(""), false, nullptr },
		// MIRAX 2 listens on the endpoint it reads (here one of loopback where nothing sends), and says nothing
		// when it makes no source.
		{ TEXT("mirax2"), TEXT("127.0.10.9:60609"), true, nullptr },
		{ TEXT("mirax2"), TEXT("127.0.10.9"), false, nullptr },
		{ TEXT("mirax2"), TEXT("@,"), false, nullptr },
		{ TEXT("mirax2"), TEXT(""), false, nullptr },
	};
	for (const FCase& Case : Cases)
	{
		const FString Connection = FString(Case.Connection).Replace(TEXT("@"), *Endpoint).Replace(TEXT("%"), *Rcp2Address);
		SCOPED_TRACE(Narrow(FString(Case.Kind) + TEXT(" \"") + Connection + TEXT("\"")));
		const FHostSourceKind* Kind = HostSourceKinds::Find(Case.Kind);
		ASSERT_NE(Kind, nullptr);

		ASSERT_NE(Kind->FindFactory(), nullptr);
		FModuleLogCapture Log;
		TSharedPtr<ILiveLinkSource> Source = Kind->FindFactory()->CreateSource(Connection);
		if (!Case.bMakesSource)
		{
			EXPECT_FALSE(Source.IsValid());
			EXPECT_EQ(Log.GetLines(), Case.Warning ? std::vector<std::string>{ "Warning: " + Narrow(Case.Warning) } : std::vector<std::string>());
			continue;
		}
		ASSERT_TRUE(Source.IsValid());
		if (FString(Case.Kind) == TEXT("arri") || FString(Case.Kind) == TEXT("rcp1"))
		{
			// The TCP sources name their endpoint as the machine.
			EXPECT_EQ(Source->GetSourceMachineName().ToString(), Endpoint);
		}
		if (FString(Case.Kind) == TEXT("mirax2"))
		{
			// So does the datagram source, with the endpoint it listens on.
			EXPECT_EQ(Source->GetSourceMachineName().ToString(), Connection);
		}
		for (const std::string& Line : Log.GetLines())
		{
			EXPECT_EQ(Line.find("Cant parse"), std::string::npos) << Line;
		}
		EXPECT_EQ(Kind->FindFactory()->GetSourceDisplayName().ToString(), FString(Kind->DisplayName));
		Source.Reset();
	}
	// Nothing the sources posted may outlive them into the next test.
	FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);
}
