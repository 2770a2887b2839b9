// Copyright Vantrel. All Rights Reserved.

// The source factories: how Live Link finds and names them, the connection strings they read (CreateSource) and
// write (OnSourceSelected, from the panel), and the panel they build. The sources made here aim at loopback
// addresses where nothing listens (127.0.13.x), so each fails to connect at once and sends nothing; the MIRAX 2
// ones listen there, on port 60609 (60608 belongs to the translator's sender tests, which run alone on it).

#include "ArriCapLiveLinkSourceFactory.h"
#include "Async/TaskGraphInterfaces.h"
#include "BlackmagicSourceFactory.h"
#include "ILiveLinkSource.h"
#include "LiveLinkClient.h"
#include "LiveLinkSourceMenu.h"
#include "LiveLinkSourceSettings.h"
#include "LogCapture.h"
#include "MIRAX2LiveLinkSourceFactory.h"
#include "Modules/ModuleManager.h"
#include "RedRcp1LiveLinkSourceFactory.h"
#include "RedRcpSourceFactory.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"
#include "WidgetTreeText.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SEditableTextBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// UTF-8 copy for gtest output and comparison.
	std::string Narrow(const FString& Text) { return std::string(TCHAR_TO_UTF8(*Text)); }

	/** One entry of the plug-in, as Live Link must show it. */
	struct FFactoryRow
	{
		// Taken as a function so each test fetches the class when it runs, after SetUpTestSuite
		// has loaded the module.
		UClass* (*StaticClass)();
		const TCHAR* DisplayName;
		// One namespace serves both the display name and the tooltip; the keys differ per kind.
		const TCHAR* TextNamespace;
		const TCHAR* DisplayNameKey;
		const TCHAR* Tooltip;
		const TCHAR* TooltipKey;
		// The type name that the widget from BuildCreationPanel reports.
		const TCHAR* PanelType;
		/** What the panel's first box takes for a camera where nothing listens. */
		const TCHAR* QuietAddress;
	};

	/** In Live Link's menu order (by display name). */
	const FFactoryRow FactoryRows[] = {
		{ &UArriCapLiveLinkSourceFactory::StaticClass, TEXT("Arri CAP LiveLink"), TEXT("ArriCapLiveLinkSourceFactory"), TEXT("SourceDisplayName"),
			TEXT("Creates a connection to a Arri CAP Stream"), TEXT("SourceTooltip"), TEXT("SArriCapLiveLinkSourceFactory"), TEXT("127.0.13.3") },
		{ &UBlackmagicSourceFactory::StaticClass, TEXT("Blackmagic LiveLink"), TEXT("BlackmagicSourceFactory"), TEXT("BlackmagicSourceDisplayName"),
			TEXT("Camera IP"), TEXT("BlackmagicSourceTooltip"), TEXT("SBlackmagicSourceFactory"), TEXT("127.0.13.3") },
		{ &UMIRAX2LiveLinkSourceFactory::StaticClass, TEXT("MIRAX 2 LiveLink"), TEXT("MIRAX2LiveLinkSourceFactory"), TEXT("SourceDisplayName"),
			TEXT("Creates a connection to a MIRAX 2 UDP Stream"), TEXT("SourceTooltip"), TEXT("SMIRAX2LiveLinkSourceFactory"), TEXT("127.0.13.3:60609") },
		{ &URedRcp1LiveLinkSourceFactory::StaticClass, TEXT("RED RCP1 LiveLink"), TEXT("RedRcp1LiveLinkSourceFactory"), TEXT("SourceDisplayName"),
			TEXT("Creates a connection to a RED RCP1 Stream"), TEXT("SourceTooltip"), TEXT("SRedRcp1LiveLinkSourceFactory"), TEXT("127.0.13.3") },
		{ &URedRcpSourceFactory::StaticClass, TEXT("RED RCP2 LiveLink"), TEXT("RedRcpSourceFactory"), TEXT("RedRcpSourceDisplayName"),
			TEXT("Camera IP"), TEXT("RedRcpSourceTooltip"), TEXT("SRedRcpSourceFactory"), TEXT("127.0.13.3") },
	};

	// Finds the row by exact display name and returns its class default object. An unknown name
	// fails the check; the return after it only satisfies the compiler.
	const ULiveLinkSourceFactory& Factory(const TCHAR* DisplayName)
	{
		for (const FFactoryRow& Row : FactoryRows)
		{
			if (FString(Row.DisplayName) == DisplayName)
			{
				return *Row.StaticClass()->GetDefaultObject<ULiveLinkSourceFactory>();
			}
		}
		check(false);
		return *UArriCapLiveLinkSourceFactory::StaticClass()->GetDefaultObject<ULiveLinkSourceFactory>();
	}

	/**
	 * The factories' ModuleLog lines captured, as "Verbosity: message": what the sources made log from their own
	 * threads (setting up, failing to connect) is left out.
	 */
	std::vector<std::string> ModuleLogLines(const FTestLog& Log)
	{
		// Keeps only ModuleLog lines that start with the two prefixes the factories' warnings use;
		// everything else logged during a case is ignored.
		std::vector<std::string> Lines;
		for (const FTestLog::FLine& Line : Log.Lines())
		{
			if (Line.Category == FName(TEXT("ModuleLog")) && (Line.Message.StartsWith(TEXT("Cant parse")) || Line.Message.StartsWith(TEXT("Camera address"))))
			{
				// Any verbosity other than Warning is written as "Other: ", so a message at the
				// wrong level no longer matches the expected list.
				Lines.push_back((Line.Verbosity == ELogVerbosity::Warning ? "Warning: " : "Other: ") + Narrow(Line.Message));
			}
		}
		return Lines;
	}

	std::vector<std::string> Warning(const TCHAR* Message)
	{
		// Null gives an empty list, so comparing with ModuleLogLines asserts that no such line was
		// logged.
		return Message ? std::vector<std::string>{ "Warning: " + Narrow(Message) } : std::vector<std::string>();
	}

	/** Whatever the sources made in a test posted to the game thread, run before the next test. */
	void DrainGameThread()
	{
		// Runs the game thread's queued tasks until none are left.
		FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);
	}

	class SourceFactories : public testing::Test
	{
	protected:
		static void SetUpTestSuite()
		{
			// Loading the module and processing its new UObjects registers the factory classes, so
			// StaticClass, default objects and the package lookup work in every test.
			ASSERT_NE(FModuleManager::Get().LoadModule(TEXT("VantrelLiveLink")), nullptr);
			ProcessNewlyLoadedUObjects();
		}

		void TearDown() override { DrainGameThread(); }
	};

	// Len copies of Char; e.g. LongText(3, 'a') is "aaa", and Len 0 gives an empty string.
	const FString LongText(int32 Len, TCHAR Char)
	{
		FString Text;
		for (int32 Index = 0; Index < Len; ++Index)
		{
			Text.AppendChar(Char);
		}
		return Text;
	}
}

TEST_F(SourceFactories, EachEntryHasItsNameTooltipMenuTypeAndReflectedClass)
{
	// The package that the module's reflected classes live in.
	UPackage* Package = FindPackage(nullptr, TEXT("/Script/VantrelLiveLink"));
	ASSERT_NE(Package, nullptr);
	for (const FFactoryRow& Row : FactoryRows)
	{
		SCOPED_TRACE(Narrow(Row.DisplayName));
		UClass* Class = Row.StaticClass();
		EXPECT_EQ(Class->GetOuter(), Package);
		EXPECT_EQ(Class->GetSuperClass(), ULiveLinkSourceFactory::StaticClass());
		EXPECT_FALSE(Class->HasAnyClassFlags(CLASS_Abstract));
		// No reflected properties or functions are declared on the class itself.
		EXPECT_EQ(Class->ChildProperties, nullptr);
		EXPECT_EQ(Class->Children, nullptr);

		const ULiveLinkSourceFactory* Default = Class->GetDefaultObject<ULiveLinkSourceFactory>();
		const FText DisplayName = Default->GetSourceDisplayName();
		EXPECT_EQ(DisplayName.ToString(), FString(Row.DisplayName));
		// Namespace and key are read from the FText itself, so a changed key fails even when the
		// shown text is the same.
		EXPECT_EQ(FTextInspector::GetNamespace(DisplayName).Get(FString()), FString(Row.TextNamespace));
		EXPECT_EQ(FTextInspector::GetKey(DisplayName).Get(FString()), FString(Row.DisplayNameKey));
		const FText Tooltip = Default->GetSourceTooltip();
		EXPECT_EQ(Tooltip.ToString(), FString(Row.Tooltip));
		EXPECT_EQ(FTextInspector::GetNamespace(Tooltip).Get(FString()), FString(Row.TextNamespace));
		EXPECT_EQ(FTextInspector::GetKey(Tooltip).Get(FString()), FString(Row.TooltipKey));
		EXPECT_EQ(Default->GetMenuType(), ULiveLinkSourceFactory::EMenuType::SubPanel);
		// Pins SubPanel's numeric value as well.
		EXPECT_EQ(int32(Default->GetMenuType()), 0);
		EXPECT_TRUE(Default->IsEnabled());
	}
}

TEST_F(SourceFactories, LiveLinksMenuFindsEveryEntryInDisplayNameOrder)
{
	FLiveLinkClient Client;
	const TSharedRef<FLiveLinkSourceMenu> Menu = MakeShared<FLiveLinkSourceMenu>(Client);
	std::vector<std::string> Expected;
	for (const FFactoryRow& Row : FactoryRows)
	{
		Expected.push_back(Narrow(Row.DisplayName));
	}
	std::vector<std::string> Found;
	// Compared as a sequence, so both membership and order must match FactoryRows.
	for (const ULiveLinkSourceFactory* Found_ : Menu->GetFactories())
	{
		Found.push_back(Narrow(Found_->GetSourceDisplayName().ToString()));
	}
	EXPECT_EQ(Found, Expected);
}

TEST_F(SourceFactories, CreateSourceReadsEachKindsConnectionString)
{
	struct FCase
	{
		const TCHAR* Factory;
		FString Connection;
		bool bMakesSource;
		/** The one ModuleLog warning about the string; null: none. */
		const TCHAR* Warning;
	};
	const FCase Cases[] = {
		{ TEXT("Arri CAP LiveLink"), TEXT("127.0.13.1:5055,secret"), true, nullptr },
		{ TEXT("Arri CAP LiveLink"), TEXT("127.0.13.1:5055,,secret"), true, nullptr }, // the empty piece is dropped
		{ TEXT("Arri CAP LiveLink"), TEXT(",127.0.13.1:5055,secret,"), true, nullptr },
		{ TEXT("Arri CAP LiveLink"), TEXT("127.0.13.1:5055,") + LongText(5000, TEXT('p')), true, nullptr }, // a password names nothing
		{ TEXT("Arri CAP LiveLink"), TEXT("127.0.13.1:5055,"), false, TEXT("Cant parse IP and Password") }, // empty password: one piece
		{ TEXT("Arri CAP LiveLink"), TEXT("127.0.13.1:5055,se,cret"), false, TEXT("Cant parse IP and Password") },
		{ TEXT("Arri CAP LiveLink"), TEXT(""), false, TEXT("Cant parse IP and Password") },
		{ TEXT("Arri CAP LiveLink"), TEXT(",,,"), false, TEXT("Cant parse IP and Password") },
		{ TEXT("Arri CAP LiveLink"), TEXT("camera:5055,secret"), false, TEXT("Cant parse IP") },
		{ TEXT("Arri CAP LiveLink"), TEXT("127.0.13.1,secret"), false, TEXT("Cant parse IP") },
		{ TEXT("Arri CAP LiveLink"), TEXT("127.0.13.1:70000,secret"), false, TEXT("Cant parse IP") },
		{ TEXT("Arri CAP LiveLink"), LongText(2000, TEXT('1')) + TEXT(",secret"), false, TEXT("Cant parse IP") },
		{ TEXT("RED RCP1 LiveLink"), TEXT("127.0.13.1:1111,"), true, nullptr },
		{ TEXT("RED RCP1 LiveLink"), TEXT("127.0.13.1:1111"), true, nullptr },
		{ TEXT("RED RCP1 LiveLink"), TEXT("127.0.13.1:1111,ignored,too"), true, nullptr }, // pieces after the first are never read
		{ TEXT("RED RCP1 LiveLink"), TEXT(""), false, TEXT("Cant parse IP") },
		{ TEXT("RED RCP1 LiveLink"), TEXT(",,,"), false, TEXT("Cant parse IP") },
		{ TEXT("RED RCP1 LiveLink"), TEXT("red-camera:1111,"), false, TEXT("Cant parse IP") },
		{ TEXT("RED RCP1 LiveLink"), TEXT("127.0.13.1:1111:1,"), false, TEXT("Cant parse IP") },
		{ TEXT("RED RCP1 LiveLink"), LongText(2000, TEXT('1')), false, TEXT("Cant parse IP") },
		// The WebSocket kinds take any text but an empty one, and say nothing when they make no source ...
		{ TEXT("RED RCP2 LiveLink"), TEXT("127.0.13.2"), true, nullptr },
		{ TEXT("RED RCP2 LiveLink"), TEXT(""), false, nullptr },
		{ TEXT("Blackmagic LiveLink"), TEXT("127.0.13.1:9090"), true, nullptr },
		{ TEXT("Blackmagic LiveLink"), TEXT(""), false, nullptr },
		// MIRAX 2 takes an endpoint text alone, and says nothing when it makes no source.
		{ TEXT("MIRAX 2 LiveLink"), TEXT("127.0.13.3:60609"), true, nullptr },
		{ TEXT("MIRAX 2 LiveLink"), TEXT(""), false, nullptr },
		{ TEXT("MIRAX 2 LiveLink"), TEXT("127.0.13.3"), false, nullptr },
		{ TEXT("MIRAX 2 LiveLink"), TEXT("127.0.13.3:60609,"), false, nullptr },
		{ TEXT("MIRAX 2 LiveLink"), TEXT("127.0.13.3:70000"), false, nullptr },
		{ TEXT("MIRAX 2 LiveLink"), TEXT("mirax-encoder:60609"), false, nullptr },
		{ TEXT("MIRAX 2 LiveLink"), LongText(2000, TEXT('1')), false, nullptr },
		// ... unless the text could not name a subject: Live Link takes names of up to 1,023 characters.
		{ TEXT("RED RCP2 LiveLink"), LongText(1020, TEXT('a')), false, TEXT("Camera address of 1020 characters is too long to name a subject") },
		{ TEXT("Blackmagic LiveLink"), LongText(1013, TEXT('a')), false, TEXT("Camera address of 1013 characters is too long to name a subject") },
	};
	for (const FCase& Case : Cases)
	{
		// Connection is cut to 60 characters so the long cases keep the trace short.
		SCOPED_TRACE(Narrow(FString(Case.Factory) + TEXT(" \"") + Case.Connection.Left(60) + TEXT("\"")));
		FTestLog Log;
		// Each case calls CreateSource on the kind's class default object.
		TSharedPtr<ILiveLinkSource> Source = Factory(Case.Factory).CreateSource(Case.Connection);
		// The MIRAX 2 cases show it needs address:port and nothing else: no trailing comma, no
		// host name, no bare address.
		EXPECT_EQ(Source.IsValid(), Case.bMakesSource);
		// Exactly the one expected warning, or none.
		EXPECT_EQ(ModuleLogLines(Log), Warning(Case.Warning));
		// Only the socket kinds (Arri, RCP1 and MIRAX 2) are checked for the machine name; the
		// WebSocket kinds are skipped.
		if (Source.IsValid() && (FString(Case.Factory).StartsWith(TEXT("Arri")) || FString(Case.Factory).Contains(TEXT("RCP1"))
			|| FString(Case.Factory).StartsWith(TEXT("MIRAX"))))
		{
			// The socket sources name the endpoint they read as their machine.
			TArray<FString> Pieces;
			Case.Connection.ParseIntoArray(Pieces, TEXT(","));
			EXPECT_EQ(Narrow(Source->GetSourceMachineName().ToString()), Narrow(Pieces[0]));
		}
		// The source is released and its queued game-thread work is run before the next case.
		Source.Reset();
		DrainGameThread();
	}
}

TEST_F(SourceFactories, ThePanelPathWritesTheStringAndAlwaysCallsLiveLinkBack)
{
	struct FCall
	{
		FString ConnectionString;
		bool bHadSource = false;
	};
	struct FCase
	{
		const TCHAR* Name;
		/** Calls the factory's OnSourceSelected with the panel's payload and the callback. */
		TFunction<void(const ULiveLinkSourceFactory::FOnLiveLinkSourceCreated&)> Select;
		FString ConnectionString;
		bool bMakesSource;
		const TCHAR* Warning;
	};
	const FIPv4Endpoint ArriEndpoint(FIPv4Address(127, 0, 13, 1), 5055);
	const FIPv4Endpoint Rcp1Endpoint(FIPv4Address(127, 0, 13, 1), 1111);
	// Each builder returns a closure that casts the kind's default object to its class and calls
	// that class's own OnSourceSelected overload. Password points to a string literal, so the
	// capture stays valid.
	const auto Arri = [ArriEndpoint](const TCHAR* Password)
	{
		return [ArriEndpoint, Password](const ULiveLinkSourceFactory::FOnLiveLinkSourceCreated& Callback)
		{
			CastChecked<UArriCapLiveLinkSourceFactory>(&Factory(TEXT("Arri CAP LiveLink")))->OnSourceSelected(ArriEndpoint, Password, Callback);
		};
	};
	const auto Rcp1 = [Rcp1Endpoint](const TCHAR* Text)
	{
		return [Rcp1Endpoint, Text](const ULiveLinkSourceFactory::FOnLiveLinkSourceCreated& Callback)
		{
			CastChecked<URedRcp1LiveLinkSourceFactory>(&Factory(TEXT("RED RCP1 LiveLink")))->OnSourceSelected(Rcp1Endpoint, Text, Callback);
		};
	};
	const auto Mirax = [](const FIPv4Endpoint& Endpoint)
	{
		return [Endpoint](const ULiveLinkSourceFactory::FOnLiveLinkSourceCreated& Callback)
		{
			CastChecked<UMIRAX2LiveLinkSourceFactory>(&Factory(TEXT("MIRAX 2 LiveLink")))->OnSourceSelected(Endpoint, Callback);
		};
	};
	// The text kinds take the camera text as an FString, captured by value.
	const auto Blackmagic = [](FString IP)
	{
		return [IP](const ULiveLinkSourceFactory::FOnLiveLinkSourceCreated& Callback)
		{
			CastChecked<UBlackmagicSourceFactory>(&Factory(TEXT("Blackmagic LiveLink")))->OnSourceSelected(IP, Callback);
		};
	};
	const auto Rcp2 = [](FString IP)
	{
		return [IP](const ULiveLinkSourceFactory::FOnLiveLinkSourceCreated& Callback)
		{
			CastChecked<URedRcpSourceFactory>(&Factory(TEXT("RED RCP2 LiveLink")))->OnSourceSelected(IP, Callback);
		};
	};
	// The string written joins the endpoint and the text with a comma, and the cases expect the
	// same outcome as CreateSource on it. "a,b" gives three pieces and no source, while ",secret"
	// leaves an empty piece that is dropped.
	const FCase Cases[] = {
		{ TEXT("arri"), Arri(TEXT("secret")), TEXT("127.0.13.1:5055,secret"), true, nullptr },
		// An emptied password box: the string ends in the comma, no source comes of it, and Live Link hears so.
		{ TEXT("arri empty"), Arri(TEXT("")), TEXT("127.0.13.1:5055,"), false, TEXT("Cant parse IP and Password") },
		{ TEXT("arri comma"), Arri(TEXT("a,b")), TEXT("127.0.13.1:5055,a,b"), false, TEXT("Cant parse IP and Password") },
		{ TEXT("arri two commas"), Arri(TEXT(",secret")), TEXT("127.0.13.1:5055,,secret"), true, nullptr },
		{ TEXT("rcp1"), Rcp1(TEXT("")), TEXT("127.0.13.1:1111,"), true, nullptr },
		{ TEXT("rcp1 text"), Rcp1(TEXT("x")), TEXT("127.0.13.1:1111,x"), true, nullptr },
		// MIRAX 2 makes the source from the endpoint itself; the string is its text.
		{ TEXT("mirax2"), Mirax(FIPv4Endpoint(FIPv4Address(127, 0, 13, 3), 60609)), TEXT("127.0.13.3:60609"), true, nullptr },
		// The text kinds make a source from any text, even an empty one that CreateSource would refuse ...
		{ TEXT("blackmagic"), Blackmagic(TEXT("127.0.13.1:9090")), TEXT("127.0.13.1:9090"), true, nullptr },
		{ TEXT("blackmagic empty"), Blackmagic(TEXT("")), TEXT(""), true, nullptr },
		{ TEXT("rcp2 empty"), Rcp2(TEXT("")), TEXT(""), true, nullptr },
		// ... but not one too long to name a subject.
		{ TEXT("rcp2 long"), Rcp2(LongText(1500, TEXT('a'))), LongText(1500, TEXT('a')), false, TEXT("Camera address of 1500 characters is too long to name a subject") },
		{ TEXT("blackmagic long"), Blackmagic(LongText(1500, TEXT('a'))), LongText(1500, TEXT('a')), false, TEXT("Camera address of 1500 characters is too long to name a subject") },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Narrow(Case.Name));
		FTestLog Log;
		TArray<FCall> Calls;
		TSharedPtr<ILiveLinkSource> Kept;
		// Records every call and keeps the source it got, so the source lives until the checks are
		// done.
		Case.Select(ULiveLinkSourceFactory::FOnLiveLinkSourceCreated::CreateLambda([&Calls, &Kept](TSharedPtr<ILiveLinkSource> Source, FString ConnectionString)
		{
			Calls.Add(FCall{ ConnectionString, Source.IsValid() });
			Kept = Source;
		}));
		// Exactly one call per selection, whether or not a source was made.
		ASSERT_EQ(Calls.Num(), 1);
		EXPECT_EQ(Calls[0].ConnectionString, Case.ConnectionString);
		// Whether a source came of it is reported through the callback, so Live Link learns of
		// failures too.
		EXPECT_EQ(Calls[0].bHadSource, Case.bMakesSource);
		EXPECT_EQ(ModuleLogLines(Log), Warning(Case.Warning));
		// Releases the source before the unbound run.
		Kept.Reset();

		// Nobody bound: nothing happens.
		Case.Select(ULiveLinkSourceFactory::FOnLiveLinkSourceCreated());
		DrainGameThread();
	}
}

TEST_F(SourceFactories, TheirPanelsReachTheFactoryOnlyWhileItLives)
{
	for (const FFactoryRow& Row : FactoryRows)
	{
		SCOPED_TRACE(Narrow(Row.DisplayName));
		// A fresh instance rather than the default object, so it can be marked as garbage below
		// without affecting the default object other tests use.
		ULiveLinkSourceFactory* Instance = NewObject<ULiveLinkSourceFactory>(GetTransientPackage(), Row.StaticClass());
		ASSERT_NE(Instance, nullptr);
		TArray<FString> Strings;
		// The callback records only the connection string.
		const TSharedPtr<SWidget> Panel = Instance->BuildCreationPanel(ULiveLinkSourceFactory::FOnLiveLinkSourceCreated::CreateLambda(
			[&Strings](TSharedPtr<ILiveLinkSource> Source, FString ConnectionString) { Strings.Add(ConnectionString); }));
		ASSERT_TRUE(Panel.IsValid());
		EXPECT_EQ(Panel->GetTypeAsString(), FString(Row.PanelType));

		// An address where nothing listens, so the source that comes of "Ok" stops at once.
		const TSharedRef<SEditableTextBox> AddressBox = StaticCastSharedRef<SEditableTextBox>(WidgetTreeText::FindAll(Panel.ToSharedRef(), TEXT("SEditableTextBox"))[0]);
		// Typed and committed as an operator would; QuietAddress fits each kind's box, with a port
		// for MIRAX 2.
		AddressBox->TypeText(FText::FromString(Row.QuietAddress));
		AddressBox->CommitText(ETextCommit::OnEnter);
		const TSharedRef<SButton> Ok = StaticCastSharedRef<SButton>(WidgetTreeText::FindAll(Panel.ToSharedRef(), TEXT("SButton"))[0]);
		EXPECT_TRUE(Ok->SimulateClick().IsEventHandled());
		ASSERT_EQ(Strings.Num(), 1);
		EXPECT_TRUE(Strings[0].StartsWith(TEXT("127.0.13.3"))) << Narrow(Strings[0]);

		// The panel holds the factory weakly: once it is gone, "Ok" reaches nothing.
		Instance->MarkAsGarbage();
		EXPECT_TRUE(Ok->SimulateClick().IsEventHandled());
		EXPECT_EQ(Strings.Num(), 1);
		DrainGameThread();
	}
}

TEST_F(SourceFactories, AnEntryAddedFromItsPanelKeepsItsConnectionStringForLiveLink)
{
	FLiveLinkClient Client;
	// The menu wraps the client. Its OnSourceCreatedByMenu reports each panel result with the
	// string, whether a source came of it, and the source's Guid.
	const TSharedRef<FLiveLinkSourceMenu> Menu = MakeShared<FLiveLinkSourceMenu>(Client);
	TArray<FLiveLinkSourceMenuResult> Results;
	Menu->OnSourceCreatedByMenu().AddLambda([&Results](const FLiveLinkSourceMenuResult& Result) { Results.Add(Result); });

	ULiveLinkSourceFactory* Arri = Menu->FindFactory(TEXT("Arri CAP LiveLink"));
	ASSERT_NE(Arri, nullptr);
	const TSharedPtr<SWidget> Panel = Menu->RetrieveFactorySourcePanel(*Arri);
	ASSERT_TRUE(Panel.IsValid());
	const std::vector<TSharedRef<SWidget>> Boxes = WidgetTreeText::FindAll(Panel.ToSharedRef(), TEXT("SEditableTextBox"));
	// Typed without a commit: Ok reads the box as it stands, and the password box keeps its
	// default "vole".
	StaticCastSharedRef<SEditableTextBox>(Boxes[0])->TypeText(FText::FromString(TEXT("127.0.13.4")));
	const TSharedRef<SButton> Ok = StaticCastSharedRef<SButton>(WidgetTreeText::FindAll(Panel.ToSharedRef(), TEXT("SButton"))[0]);
	Ok->SimulateClick();
	ASSERT_EQ(Results.Num(), 1);
	EXPECT_TRUE(Results[0].bHadSource);
	// The Arri default port 5055 joined with the default password.
	EXPECT_EQ(Results[0].ConnectionString, FString(TEXT("127.0.13.4:5055,vole")));
	// Live Link stores the connection string together with the factory class that wrote it.
	const ULiveLinkSourceSettings* Settings = Client.GetSourceSettings(Results[0].SourceGuid);
	ASSERT_NE(Settings, nullptr);
	EXPECT_EQ(Settings->ConnectionString, Results[0].ConnectionString);
	// Settings->Factory holds the class, not an instance.
	EXPECT_EQ(Settings->Factory.Get(), UArriCapLiveLinkSourceFactory::StaticClass());

	// The stored string rebuilds the same kind of source, for the same machine.
	TSharedPtr<ILiveLinkSource> Rebuilt = Settings->Factory->GetDefaultObject<ULiveLinkSourceFactory>()->CreateSource(Settings->ConnectionString);
	ASSERT_TRUE(Rebuilt.IsValid());
	// Compared with the client's name for the added source, so both paths read the same endpoint.
	EXPECT_EQ(Rebuilt->GetSourceMachineName().ToString(), Client.GetSourceMachineName(Results[0].SourceGuid).ToString());
	Rebuilt.Reset();

	// An emptied password: Live Link hears of no source and adds nothing.
	StaticCastSharedRef<SEditableTextBox>(Boxes[1])->TypeText(FText::GetEmpty());
	Ok->SimulateClick();
	ASSERT_EQ(Results.Num(), 2);
	// Live Link is still told, with no source.
	EXPECT_FALSE(Results[1].bHadSource);
	EXPECT_EQ(Results[1].ConnectionString, FString(TEXT("127.0.13.4:5055,")));
	// Only the source from the first press remains.
	EXPECT_EQ(Client.GetSources().Num(), 1);
}

TEST_F(SourceFactories, TheMIRAX2EntryKeepsTheEndpointTextForLiveLink)
{
	FLiveLinkClient Client;
	const TSharedRef<FLiveLinkSourceMenu> Menu = MakeShared<FLiveLinkSourceMenu>(Client);
	TArray<FLiveLinkSourceMenuResult> Results;
	Menu->OnSourceCreatedByMenu().AddLambda([&Results](const FLiveLinkSourceMenuResult& Result) { Results.Add(Result); });

	ULiveLinkSourceFactory* Mirax = Menu->FindFactory(TEXT("MIRAX 2 LiveLink"));
	ASSERT_NE(Mirax, nullptr);
	const TSharedPtr<SWidget> Panel = Menu->RetrieveFactorySourcePanel(*Mirax);
	ASSERT_TRUE(Panel.IsValid());
	const TSharedRef<SEditableTextBox> Box = StaticCastSharedRef<SEditableTextBox>(WidgetTreeText::FindAll(Panel.ToSharedRef(), TEXT("SEditableTextBox"))[0]);
	Box->TypeText(FText::FromString(TEXT("127.0.13.3:60609")));
	// Committed by a focus change; for MIRAX 2, a valid endpoint survives the commit unchanged.
	Box->CommitText(ETextCommit::OnUserMovedFocus);
	StaticCastSharedRef<SButton>(WidgetTreeText::FindAll(Panel.ToSharedRef(), TEXT("SButton"))[0])->SimulateClick();
	ASSERT_EQ(Results.Num(), 1);
	EXPECT_TRUE(Results[0].bHadSource);
	EXPECT_EQ(Results[0].ConnectionString, FString(TEXT("127.0.13.3:60609")));
	// The source type is the factory's display name.
	EXPECT_EQ(Client.GetSourceType(Results[0].SourceGuid).ToString(), FString(TEXT("MIRAX 2 LiveLink")));
	EXPECT_EQ(Client.GetSourceMachineName(Results[0].SourceGuid).ToString(), FString(TEXT("127.0.13.3:60609")));
	EXPECT_EQ(Client.GetSourceStatus(Results[0].SourceGuid).ToString(), FString(TEXT("Receiving")));
	const ULiveLinkSourceSettings* Settings = Client.GetSourceSettings(Results[0].SourceGuid);
	ASSERT_NE(Settings, nullptr);
	EXPECT_EQ(Settings->ConnectionString, Results[0].ConnectionString);
	EXPECT_EQ(Settings->Factory.Get(), UMIRAX2LiveLinkSourceFactory::StaticClass());

	// The stored string rebuilds a MIRAX 2 source for the same endpoint.
	TSharedPtr<ILiveLinkSource> Rebuilt = Settings->Factory->GetDefaultObject<ULiveLinkSourceFactory>()->CreateSource(Settings->ConnectionString);
	ASSERT_TRUE(Rebuilt.IsValid());
	EXPECT_EQ(Rebuilt->GetSourceType().ToString(), FString(TEXT("MIRAX 2 LiveLink")));
	EXPECT_EQ(Rebuilt->GetSourceMachineName().ToString(), FString(TEXT("127.0.13.3:60609")));
}
