// Live Link's add-source menu as the stand-in gives it: which factories it finds, in which order, and what its
// source-created callback does with a source and without one.
#include "LiveLinkClient.h"
#include "LiveLinkSourceMenu.h"
#include "LiveLinkSourceSettings.h"
#include "LiveLinkTestFactories.h"
#include "LiveLinkTestSource.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
	// Fixture giving each test a fresh FLiveLinkClient. The test factories keep their state in
	// static members that outlive a single test, so TearDown clears that state after every test.
	class LiveLinkSourceMenu : public testing::Test
	{
	protected:
		// Runs once before any test in the suite, so that the reflected classes, the two test
		// factories among them, are registered before a menu looks for factory classes.
		static void SetUpTestSuite() { ProcessNewlyLoadedUObjects(); }

		void TearDown() override
		{
			// Clears the panel callback, the queued source and the recorded connection strings so
			// that nothing bound or queued by one test reaches the next.
			ULiveLinkTestPanelFactory::LastCallback.Unbind();
			ULiveLinkTestEntryFactory::NextSource.Reset();
			ULiveLinkTestEntryFactory::CreateSourceStrings.Empty();
		}

		FLiveLinkClient Client;
	};

	// Lists the menu's factories as display strings in the menu's own order, so one comparison
	// checks both which factories were found and how they are sorted.
	TArray<FString> DisplayNames(const FLiveLinkSourceMenu& Menu)
	{
		TArray<FString> Names;
		for (const ULiveLinkSourceFactory* Factory : Menu.GetFactories())
		{
			Names.Add(Factory->GetSourceDisplayName().ToString());
		}
		return Names;
	}
}

TEST_F(LiveLinkSourceMenu, FindsOneInstanceOfEachFactoryClassSortedByDisplayName)
{
	const TSharedRef<FLiveLinkSourceMenu> Menu = MakeShared<FLiveLinkSourceMenu>(Client);
	// Exactly one name per test factory class, sorted by display name: "A Test Entry Source" comes
	// before "Test Panel Source".
	EXPECT_EQ(DisplayNames(*Menu), TArray<FString>({ TEXT("A Test Entry Source"), TEXT("Test Panel Source") }));
	for (ULiveLinkSourceFactory* Factory : Menu->GetFactories())
	{
		// Each factory the menu holds is its own instance in the transient package, not the class
		// default object.
		EXPECT_FALSE(Factory->HasAnyFlags(RF_ClassDefaultObject));
		EXPECT_EQ(Factory->GetOuter(), GetTransientPackage());
	}
	EXPECT_EQ(Menu->FindFactory(TEXT("Test Panel Source"))->GetClass(), ULiveLinkTestPanelFactory::StaticClass());
	// The lookup ignores case, so both spellings return the same instance, but it needs the whole
	// name: the prefix "Test Panel" finds nothing.
	EXPECT_EQ(Menu->FindFactory(TEXT("test panel source")), Menu->FindFactory(TEXT("Test Panel Source")));
	EXPECT_EQ(Menu->FindFactory(TEXT("Test Panel")), nullptr);

	// A second menu makes instances of its own; a closed menu lets its instances go.
	const TWeakObjectPtr<ULiveLinkSourceFactory> First = Menu->GetFactories()[0];
	// Weak pointers let the test see whether an instance is still alive without keeping it alive.
	TWeakObjectPtr<ULiveLinkSourceFactory> OfSecond;
	{
		const TSharedRef<FLiveLinkSourceMenu> Second = MakeShared<FLiveLinkSourceMenu>(Client);
		OfSecond = Second->GetFactories()[0];
		EXPECT_NE(OfSecond.Get(), First.Get());
	}
	// The first menu is still in scope, so its instance survives. The second menu's instance is
	// expected to be gone as soon as that menu is destroyed at the closing brace.
	EXPECT_TRUE(First.IsValid());
	EXPECT_FALSE(OfSecond.IsValid());
}

TEST_F(LiveLinkSourceMenu, ASourceFromAPanelIsAddedWithItsConnectionStringAndFactory)
{
	const TSharedRef<FLiveLinkSourceMenu> Menu = MakeShared<FLiveLinkSourceMenu>(Client);
	TArray<FLiveLinkSourceMenuResult> Results;
	Menu->OnSourceCreatedByMenu().AddLambda([&Results](const FLiveLinkSourceMenuResult& Result) { Results.Add(Result); });

	ULiveLinkSourceFactory* PanelFactory = Menu->FindFactory(TEXT("Test Panel Source"));
	ASSERT_NE(PanelFactory, nullptr);
	// BuildCreationPanel returns no widget, but asking for the panel still hands the factory a
	// callback, which the factory stores in LastCallback.
	EXPECT_FALSE(Menu->RetrieveFactorySourcePanel(*PanelFactory).IsValid()); // no widget: the submenu stays empty
	ASSERT_TRUE(ULiveLinkTestPanelFactory::LastCallback.IsBound());

	const auto Record = std::make_shared<LiveLinkTest::FSourceRecord>();
	// Fires the stored callback the way a panel would, passing a source and its connection string.
	ULiveLinkTestPanelFactory::LastCallback.Execute(MakeShared<LiveLinkTest::FTestSource>(Record, nullptr), TEXT("camera,text"));
	ASSERT_EQ(Results.Num(), 1);
	EXPECT_TRUE(Results[0].bHadSource);
	EXPECT_EQ(Results[0].ConnectionString, FString(TEXT("camera,text")));
	EXPECT_EQ(Results[0].FactoryClass.Get(), ULiveLinkTestPanelFactory::StaticClass());
	// The client now holds exactly one source, the one whose guid the result reported.
	EXPECT_EQ(Client.GetSources(), TArray<FGuid>({ Results[0].SourceGuid }));
	// The client called the source before the menu wrote the settings.
	EXPECT_EQ(Record->Calls, TArray<FString>({ TEXT("ReceiveClient"), TEXT("InitializeSettings") }));
	const ULiveLinkSourceSettings* Settings = Client.GetSourceSettings(Results[0].SourceGuid);
	ASSERT_NE(Settings, nullptr);
	EXPECT_EQ(Settings->ConnectionString, FString(TEXT("camera,text")));
	EXPECT_EQ(Settings->Factory.Get(), ULiveLinkTestPanelFactory::StaticClass());
	// The menu is dismissed once for the one source that was created.
	EXPECT_EQ(Menu->GetNumMenuDismissals(), 1);

	// Removal is a request: the source goes on the next tick.
	Client.RemoveSource(Results[0].SourceGuid);
	// RemoveSource does not ask the source to shut down yet.
	EXPECT_EQ(Record->ShutdownRequests, 0);
	Client.Tick();
	// FTestSource with no refusals accepts the first request, since ++ShutdownRequests gives 1 >
	// 0, so the tick both asks and removes.
	EXPECT_EQ(Record->ShutdownRequests, 1);
	EXPECT_TRUE(Client.GetSourceGuids().IsEmpty());
}

TEST_F(LiveLinkSourceMenu, NoSourceAddsNothingSaysNothingAndStillClosesTheMenus)
{
	const TSharedRef<FLiveLinkSourceMenu> Menu = MakeShared<FLiveLinkSourceMenu>(Client);
	TArray<FLiveLinkSourceMenuResult> Results;
	Menu->OnSourceCreatedByMenu().AddLambda([&Results](const FLiveLinkSourceMenuResult& Result) { Results.Add(Result); });
	Menu->RetrieveFactorySourcePanel(*Menu->FindFactory(TEXT("Test Panel Source")));

	// An empty source pointer: the result is still broadcast, with bHadSource false and an invalid
	// guid, and the connection string is kept. The client gains no source, and the menu is still
	// dismissed once.
	ULiveLinkTestPanelFactory::LastCallback.Execute(TSharedPtr<ILiveLinkSource>(), TEXT("unreadable"));
	ASSERT_EQ(Results.Num(), 1);
	EXPECT_FALSE(Results[0].bHadSource);
	EXPECT_FALSE(Results[0].SourceGuid.IsValid());
	EXPECT_EQ(Results[0].ConnectionString, FString(TEXT("unreadable")));
	EXPECT_TRUE(Client.GetSourceGuids().IsEmpty());
	EXPECT_EQ(Menu->GetNumMenuDismissals(), 1);
}

TEST_F(LiveLinkSourceMenu, AMenuEntryMakesItsSourceFromAnEmptyString)
{
	const TSharedRef<FLiveLinkSourceMenu> Menu = MakeShared<FLiveLinkSourceMenu>(Client);
	TArray<FLiveLinkSourceMenuResult> Results;
	Menu->OnSourceCreatedByMenu().AddLambda([&Results](const FLiveLinkSourceMenuResult& Result) { Results.Add(Result); });
	ULiveLinkSourceFactory* EntryFactory = Menu->FindFactory(TEXT("A Test Entry Source"));
	ASSERT_NE(EntryFactory, nullptr);

	// Only the entry kind that is a menu entry: the panel factory's entry opens a panel instead.
	EXPECT_FALSE(Menu->RetrieveFactorySourcePanel(*EntryFactory).IsValid());
	// Running create-source on the SubPanel factory produces no result.
	Menu->ExecuteCreateSource(*Menu->FindFactory(TEXT("Test Panel Source")));
	EXPECT_TRUE(Results.IsEmpty());

	// Queues the source that the entry factory's CreateSource will return next.
	ULiveLinkTestEntryFactory::NextSource = MakeShared<LiveLinkTest::FTestSource>(std::make_shared<LiveLinkTest::FSourceRecord>(), nullptr);
	Menu->ExecuteCreateSource(*EntryFactory);
	// CreateSource was called exactly once, and with an empty connection string.
	EXPECT_EQ(ULiveLinkTestEntryFactory::CreateSourceStrings, TArray<FString>({ FString() }));
	ASSERT_EQ(Results.Num(), 1);
	EXPECT_TRUE(Results[0].bHadSource);
	EXPECT_TRUE(Results[0].ConnectionString.IsEmpty());
	EXPECT_EQ(Client.GetSources().Num(), 1);
}

TEST_F(LiveLinkSourceMenu, APanelThatOutlivesTheMenuReachesNobody)
{
	TSharedPtr<FLiveLinkSourceMenu> Menu = MakeShared<FLiveLinkSourceMenu>(Client);
	Menu->RetrieveFactorySourcePanel(*Menu->FindFactory(TEXT("Test Panel Source")));
	// Resetting drops the only shared reference, so the menu is destroyed while its panel callback
	// is still held in LastCallback.
	Menu.Reset();

	const auto Record = std::make_shared<LiveLinkTest::FSourceRecord>();
	// Once the menu is gone, the stored callback reports itself unbound, so ExecuteIfBound calls
	// nothing.
	EXPECT_FALSE(ULiveLinkTestPanelFactory::LastCallback.IsBound());
	ULiveLinkTestPanelFactory::LastCallback.ExecuteIfBound(MakeShared<LiveLinkTest::FTestSource>(Record, nullptr), TEXT("late"));
	EXPECT_TRUE(Client.GetSourceGuids().IsEmpty());
	// The temporary shared reference was the source's only owner, so the source is destroyed once
	// that statement ends, and the client never sees it.
	EXPECT_TRUE(Record->bDestroyed);
}
