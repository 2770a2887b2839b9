// Copyright Vantrel. All Rights Reserved.

// The factories' cases whose sources would reach beyond loopback outside a test network: camera texts that are
// names, not addresses (a resolver would be asked), the longest text that still names a subject, and the MIRAX 2
// entry's default endpoint, a multicast group. Run through RunInNetworkNamespace.sh; each test skips when it is
// not inside such a network.

#include "BlackmagicSourceFactory.h"
#include "IsolatedNetwork.h"
#include "LiveLinkClient.h"
#include "LiveLinkSourceMenu.h"
#include "MIRAX2LiveLinkSourceFactory.h"
#include "Misc/EngineLoopStandIn.h"
#include "Modules/ModuleManager.h"
#include "RedRcpSourceFactory.h"
#include "SimulatedCameras/SimulatedMirax2Sender.h"
#include "WidgetTreeText.h"
#include "Widgets/Input/SButton.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace
{
	std::string Narrow(const FString& Text) { return std::string(TCHAR_TO_UTF8(*Text)); }

	/** Runs engine frames until InCondition holds or five seconds pass. */
	bool WaitUntil(const std::function<bool()>& InCondition)
	{
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
		while (!InCondition())
		{
			if (std::chrono::steady_clock::now() > Deadline)
			{
				return false;
			}
			FEngineLoopStandIn::WaitForWork(0.01);
			FEngineLoopStandIn::Tick();
		}
		return true;
	}

	class IsolatedSourceFactories : public testing::Test
	{
	protected:
		static void SetUpTestSuite()
		{
			ASSERT_NE(FModuleManager::Get().LoadModule(TEXT("VantrelLiveLink")), nullptr);
			ProcessNewlyLoadedUObjects();
		}

		void SetUp() override
		{
			if (!IsolatedNetwork::IsIsolated())
			{
				GTEST_SKIP() << "not inside an isolated network namespace; run through RunInNetworkNamespace.sh";
			}
		}
	};

	FString Repeat(TCHAR Char, int32 Count)
	{
		FString Text;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Text.AppendChar(Char);
		}
		return Text;
	}
}

TEST_F(IsolatedSourceFactories, TextThatIsNoAddressStillMakesASourceThatFailsToConnect)
{
	struct FCase
	{
		const ULiveLinkSourceFactory* Factory;
		FString Text;
	};
	const FCase Cases[] = {
		{ GetDefault<URedRcpSourceFactory>(), TEXT("abc") },
		{ GetDefault<UBlackmagicSourceFactory>(), TEXT("cam-a") },
		// The longest texts that still name a subject: "RED@" and "Blackmagic@" make 1,023 characters of them.
		{ GetDefault<URedRcpSourceFactory>(), Repeat(TEXT('a'), 1019) },
		{ GetDefault<UBlackmagicSourceFactory>(), Repeat(TEXT('a'), 1012) },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Narrow(Case.Factory->GetSourceDisplayName().ToString() + TEXT(" ") + Case.Text.Left(20)));
		FLiveLinkClient Client;
		TSharedPtr<ILiveLinkSource> Source = Case.Factory->CreateSource(Case.Text);
		ASSERT_TRUE(Source.IsValid());
		const FGuid Guid = Client.AddSource(Source);
		Source.Reset();
		EXPECT_TRUE(WaitUntil([&Client, Guid] { return Client.GetSourceStatus(Guid).ToString() == TEXT("Error Connecting"); }))
			<< Narrow(Client.GetSourceStatus(Guid).ToString());
		EXPECT_TRUE(Client.GetSubjects(true, true).IsEmpty());
		Client.RemoveSource(Guid);
		EXPECT_TRUE(WaitUntil([&Client] { return Client.GetSourceGuids().IsEmpty(); }));
	}
}

// The MIRAX 2 panel left at its default, the group 236.12.12.12:60608: "Ok" adds a source that joins the group
// and hears a sender there; the stored string rebuilds a source for the same group.
TEST_F(IsolatedSourceFactories, TheMIRAX2DefaultGroupMakesASourceThatHearsTheGroup)
{
	FLiveLinkClient Client;
	const TSharedRef<FLiveLinkSourceMenu> Menu = MakeShared<FLiveLinkSourceMenu>(Client);
	TArray<FLiveLinkSourceMenuResult> Results;
	Menu->OnSourceCreatedByMenu().AddLambda([&Results](const FLiveLinkSourceMenuResult& Result) { Results.Add(Result); });
	ULiveLinkSourceFactory* Mirax = Menu->FindFactory(TEXT("MIRAX 2 LiveLink"));
	ASSERT_NE(Mirax, nullptr);
	const TSharedPtr<SWidget> Panel = Menu->RetrieveFactorySourcePanel(*Mirax);
	ASSERT_TRUE(Panel.IsValid());
	StaticCastSharedRef<SButton>(WidgetTreeText::FindAll(Panel.ToSharedRef(), TEXT("SButton"))[0])->SimulateClick();
	ASSERT_EQ(Results.Num(), 1);
	ASSERT_TRUE(Results[0].bHadSource);
	EXPECT_EQ(Results[0].ConnectionString, FString(TEXT("236.12.12.12:60608")));
	const FGuid Guid = Results[0].SourceGuid;
	EXPECT_EQ(Client.GetSourceMachineName(Guid).ToString(), FString(TEXT("236.12.12.12:60608")));
	EXPECT_EQ(Client.GetSourceStatus(Guid).ToString(), FString(TEXT("Receiving")));

	FSimulatedMirax2Sender Sender;
	ASSERT_TRUE(Sender.Start(FSimulatedMirax2Sender::DefaultGroup, FSimulatedMirax2Sender::DefaultPort));
	const FLiveLinkSubjectKey Subject(Guid, FName(TEXT("SimCam Encoders")));
	EXPECT_TRUE(WaitUntil([&] { return Sender.SendRound() && Client.GetNumFramesReceived(Subject) > 0; }));
	Sender.Stop();

	TSharedPtr<ILiveLinkSource> Rebuilt = GetDefault<UMIRAX2LiveLinkSourceFactory>()->CreateSource(Results[0].ConnectionString);
	ASSERT_TRUE(Rebuilt.IsValid());
	EXPECT_EQ(Rebuilt->GetSourceMachineName().ToString(), FString(TEXT("236.12.12.12:60608")));
	EXPECT_TRUE(Rebuilt->IsSourceStillValid());
	Rebuilt.Reset();
	Client.RemoveSource(Guid);
	EXPECT_TRUE(WaitUntil([&Client] { return Client.GetSourceGuids().IsEmpty(); }));
}
