// Copyright Vantrel. All Rights Reserved.

// The source manager's six functions called through their thunks, as a Blueprint graph calls them, on the
// in-process Live Link client found through IModularFeatures, and with no client registered. RED RCP2 sources
// dial port 9998, so every test that starts a simulated camera gives it a loopback address of its own
// (127.0.14.N, below the host tests' 127.0.14.41 and up); sources made for addresses where no camera listens
// are refused on loopback.

#include "VantrelFunctionLibrary.h"

#include "Features/IModularFeatures.h"
#include "ReflectedCall.h"
#include "SourceTestFixture.h"

#include "SimulatedCameras/SimulatedRcp2Camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace SourceTest;

namespace
{
	std::string CameraAddress(int Host)
	{
		return "127.0.14." + std::to_string(Host);
	}

	FString Wide(const std::string& Text)
	{
		return FString(UTF8_TO_TCHAR(Text.c_str()));
	}

	// What an output holds before a call; a call that must leave it alone leaves it so.
	const FGuid UntouchedGuid(0x11111111, 0x22222222, 0x33333333, 0x44444444);

	FBlueprintLiveLinkSubject UntouchedSubject()
	{
		FBlueprintLiveLinkSubject Subject;
		Subject.SubjectName = FName(TEXT("Untouched"));
		Subject.SourceGuid = UntouchedGuid;
		return Subject;
	}

	FBlueprintLiveLinkSource UntouchedSource()
	{
		FBlueprintLiveLinkSource Source;
		Source.SourceGuid = UntouchedGuid;
		Source.ConnectionString = TEXT("untouched");
		return Source;
	}

	// A call's result and its output parameter.
	template <typename TOut>
	struct TCallResult
	{
		bool bReturn = false;
		TOut Out;
	};

	UFunction* LibraryFunction(const TCHAR* Name)
	{
		UFunction* Function = UVantrelFunctionLibrary::StaticClass()->FindFunctionByName(FName(Name));
		check(Function != nullptr);
		return Function;
	}

	// Static functions run on the class default object, as a Blueprint's call does.
	UObject* Library()
	{
		return UVantrelFunctionLibrary::StaticClass()->GetDefaultObject();
	}

	// The six nodes, each called through its thunk with a fresh parameter block whose output starts as the
	// caller's "untouched" value.
	namespace Node
	{
		TCallResult<FGuid> Create(const FString& ConnectionString, ELiveLinkSourceType SourceType = ELiveLinkSourceType::RedRcp)
		{
			FReflectedCall Call(LibraryFunction(TEXT("CreateAndRegisterLiveLinkSource")));
			Call.Param<ELiveLinkSourceType>(TEXT("SourceType")) = SourceType;
			Call.Param<FString>(TEXT("ConnectionString")) = ConnectionString;
			Call.Param<FGuid>(TEXT("OutSourceGuid")) = UntouchedGuid;
			Call.Invoke(Library());
			return { Call.Param<bool>(TEXT("ReturnValue")), Call.Param<FGuid>(TEXT("OutSourceGuid")) };
		}

		TCallResult<TArray<FBlueprintLiveLinkSource>> GetActiveSources()
		{
			FReflectedCall Call(LibraryFunction(TEXT("GetActiveSources")));
			Call.Param<TArray<FBlueprintLiveLinkSource>>(TEXT("OutSources")) = { UntouchedSource() };
			Call.Invoke(Library());
			return { Call.Param<bool>(TEXT("ReturnValue")), Call.Param<TArray<FBlueprintLiveLinkSource>>(TEXT("OutSources")) };
		}

		TCallResult<TArray<FBlueprintLiveLinkSubject>> GetAllSubjects(bool bIncludeDisabled, bool bIncludeVirtual)
		{
			FReflectedCall Call(LibraryFunction(TEXT("GetAllSubjects")));
			Call.Param<bool>(TEXT("bIncludeDisabled")) = bIncludeDisabled;
			Call.Param<bool>(TEXT("bIncludeVirtual")) = bIncludeVirtual;
			Call.Param<TArray<FBlueprintLiveLinkSubject>>(TEXT("OutSubjects")) = { UntouchedSubject() };
			Call.Invoke(Library());
			return { Call.Param<bool>(TEXT("ReturnValue")), Call.Param<TArray<FBlueprintLiveLinkSubject>>(TEXT("OutSubjects")) };
		}

		TCallResult<TArray<FBlueprintLiveLinkSubject>> GetSourceSubjects(const FGuid& SourceGuid)
		{
			FReflectedCall Call(LibraryFunction(TEXT("GetSourceSubjects")));
			Call.Param<FGuid>(TEXT("SourceGuid")) = SourceGuid;
			Call.Param<TArray<FBlueprintLiveLinkSubject>>(TEXT("OutSubjects")) = { UntouchedSubject() };
			Call.Invoke(Library());
			return { Call.Param<bool>(TEXT("ReturnValue")), Call.Param<TArray<FBlueprintLiveLinkSubject>>(TEXT("OutSubjects")) };
		}

		bool IsSourceValid(const FGuid& SourceGuid)
		{
			FReflectedCall Call(LibraryFunction(TEXT("IsSourceValid")));
			Call.Param<FGuid>(TEXT("SourceGuid")) = SourceGuid;
			Call.Invoke(Library());
			return Call.Param<bool>(TEXT("ReturnValue"));
		}

		bool Remove(const FGuid& SourceGuid)
		{
			FReflectedCall Call(LibraryFunction(TEXT("RemoveLiveLinkSource")));
			Call.Param<FGuid>(TEXT("SourceGuid")) = SourceGuid;
			Call.Invoke(Library());
			return Call.Param<bool>(TEXT("ReturnValue"));
		}
	}

	bool IsUntouched(const TArray<FBlueprintLiveLinkSubject>& Subjects)
	{
		return Subjects.Num() == 1 && Subjects[0].SubjectName == FName(TEXT("Untouched")) && Subjects[0].SourceGuid == UntouchedGuid;
	}

	// The registry's entry under Guid, from GetActiveSources; null when there is none.
	const FBlueprintLiveLinkSource* FindEntry(const TArray<FBlueprintLiveLinkSource>& Sources, const FGuid& Guid)
	{
		return Sources.FindByPredicate([&Guid](const FBlueprintLiveLinkSource& Source) { return Source.SourceGuid == Guid; });
	}

	std::string SubjectNames(const TArray<FBlueprintLiveLinkSubject>& Subjects)
	{
		std::string Names;
		for (const FBlueprintLiveLinkSubject& Subject : Subjects)
		{
			Names += (Names.empty() ? "" : ",") + Narrow(Subject.SubjectName.ToString());
		}
		return Names;
	}
}

// The test thread is the game thread. The fixture's Live Link client is the one registered as the engine's
// ILiveLinkClient; the registry is the process's, so every test leaves it as it found it.
class FunctionLibrary : public FSourceTestBase
{
protected:
	void SetUp() override
	{
		FSourceTestBase::SetUp();
		Client->RegisterAsModularFeature();
		ASSERT_EQ(IModularFeatures::Get().GetModularFeatureImplementationCount(ILiveLinkClient::ModularFeatureName), 1);
		ASSERT_EQ(Node::GetActiveSources().Out.Num(), 0) << "an earlier test left entries in the registry";
	}

	void TearDown() override
	{
		Client->RegisterAsModularFeature();
		for (const FBlueprintLiveLinkSource& Entry : Node::GetActiveSources().Out)
		{
			Node::Remove(Entry.SourceGuid);
		}
		FSourceTestBase::TearDown();
		Cameras.clear();
	}

	FSimulatedRcp2Camera& StartCamera(const std::string& Address)
	{
		Cameras.push_back(std::make_unique<FSimulatedRcp2Camera>());
		EXPECT_TRUE(Cameras.back()->Start(Address)) << Address;
		return *Cameras.back();
	}

	// Creates a source through the library and waits until its subject, "RED@" and the address, is in Live Link.
	FGuid CreateConnected(const std::string& Address)
	{
		const TCallResult<FGuid> Created = Node::Create(Wide(Address));
		EXPECT_TRUE(Created.bReturn);
		const FLiveLinkSubjectKey Key(Created.Out, FName(*Wide("RED@" + Address)));
		EXPECT_TRUE(WaitUntil([this, &Key] { return Client->GetSubjects(true, true).Contains(Key); })) << Address;
		return Created.Out;
	}

	bool ClientHasSource(const FGuid& Guid) const
	{
		return Client->GetSources().Contains(Guid);
	}

	std::vector<std::unique_ptr<FSimulatedRcp2Camera>> Cameras;
};

TEST_F(FunctionLibrary, CreateRegistersTheNewRcp2SourceUnderItsLiveLinkGuid)
{
	const FString ConnectionString = Wide(CameraAddress(1));
	const TCallResult<FGuid> Created = Node::Create(ConnectionString);
	ASSERT_TRUE(Created.bReturn);
	EXPECT_TRUE(Created.Out.IsValid());
	EXPECT_NE(Created.Out, UntouchedGuid);

	ASSERT_TRUE(ClientHasSource(Created.Out));
	EXPECT_EQ(Narrow(Client->GetSourceType(Created.Out).ToString()), "RCP2 LiveLink");

	const TCallResult<TArray<FBlueprintLiveLinkSource>> Active = Node::GetActiveSources();
	EXPECT_TRUE(Active.bReturn);
	ASSERT_EQ(Active.Out.Num(), 1);
	const FBlueprintLiveLinkSource& Entry = Active.Out[0];
	EXPECT_EQ(Entry.SourceGuid, Created.Out);
	EXPECT_EQ(Entry.SourceType, ELiveLinkSourceType::RedRcp);
	EXPECT_TRUE(Entry.ConnectionString.Equals(ConnectionString, ESearchCase::CaseSensitive));
	// Listed at creation, before the source could push anything.
	EXPECT_EQ(Entry.ActiveSubjects.Num(), 0);
}

TEST_F(FunctionLibrary, CreateRefusesWhatNoSourceCanBeMadeFrom)
{
	struct FCase
	{
		const char* Name;
		FString ConnectionString;
		ELiveLinkSourceType SourceType;
	};
	// The enum has one entry; a Blueprint byte of any other value is not a kind the library creates.
	const FCase Cases[] = {
		{ "empty string", FString(), ELiveLinkSourceType::RedRcp },
		{ "another kind", Wide(CameraAddress(2)), static_cast<ELiveLinkSourceType>(1) },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const TCallResult<FGuid> Created = Node::Create(Case.ConnectionString, Case.SourceType);
		EXPECT_FALSE(Created.bReturn);
		EXPECT_EQ(Created.Out, UntouchedGuid);
		EXPECT_EQ(Client->GetSources(true).Num(), 0);
		EXPECT_EQ(Node::GetActiveSources().Out.Num(), 0);
	}
}

TEST_F(FunctionLibrary, OverLongConnectionStringNeverBreaksTheCall)
{
	// An address that no subject name can carry. Whatever path the text would take stays on loopback: the
	// host part ends at the slash.
	const FString ConnectionString = Wide(CameraAddress(3) + "/") + FString::ChrN(NAME_SIZE + 100, TEXT('a'));
	const TCallResult<FGuid> Created = Node::Create(ConnectionString);

	// Whether a source is made from it is the source's affair; the library must answer consistently.
	const TArray<FBlueprintLiveLinkSource> Active = Node::GetActiveSources().Out;
	if (!Created.bReturn)
	{
		EXPECT_EQ(Created.Out, UntouchedGuid);
		EXPECT_EQ(Client->GetSources(true).Num(), 0);
		EXPECT_EQ(Active.Num(), 0);
		return;
	}
	ASSERT_TRUE(ClientHasSource(Created.Out));
	const FBlueprintLiveLinkSource* Entry = FindEntry(Active, Created.Out);
	ASSERT_NE(Entry, nullptr);
	EXPECT_TRUE(Entry->ConnectionString.Equals(ConnectionString, ESearchCase::CaseSensitive));
	for (int32 Frame = 0; Frame < 10; ++Frame)
	{
		RunFrame();
	}
	const TCallResult<TArray<FBlueprintLiveLinkSubject>> Subjects = Node::GetSourceSubjects(Created.Out);
	EXPECT_TRUE(Subjects.bReturn);
	EXPECT_EQ(Subjects.Out.Num(), 0);
	EXPECT_TRUE(Node::Remove(Created.Out));
}

TEST_F(FunctionLibrary, TheSameStringTwiceMakesTwoSources)
{
	const FString ConnectionString = Wide(CameraAddress(4));
	const TCallResult<FGuid> First = Node::Create(ConnectionString);
	const TCallResult<FGuid> Second = Node::Create(ConnectionString);
	ASSERT_TRUE(First.bReturn);
	ASSERT_TRUE(Second.bReturn);
	EXPECT_NE(First.Out, Second.Out);
	EXPECT_TRUE(ClientHasSource(First.Out));
	EXPECT_TRUE(ClientHasSource(Second.Out));

	const TArray<FBlueprintLiveLinkSource> Active = Node::GetActiveSources().Out;
	EXPECT_EQ(Active.Num(), 2);
	EXPECT_NE(FindEntry(Active, First.Out), nullptr);
	EXPECT_NE(FindEntry(Active, Second.Out), nullptr);
}

TEST_F(FunctionLibrary, GetActiveSourcesEmptiesItsOutputFirst)
{
	// Even with nothing registered, what the caller put in the array is gone.
	TCallResult<TArray<FBlueprintLiveLinkSource>> Active = Node::GetActiveSources();
	EXPECT_TRUE(Active.bReturn);
	EXPECT_EQ(Active.Out.Num(), 0);

	const TCallResult<FGuid> Created = Node::Create(Wide(CameraAddress(5)));
	ASSERT_TRUE(Created.bReturn);
	Active = Node::GetActiveSources();
	ASSERT_EQ(Active.Out.Num(), 1);
	EXPECT_EQ(Active.Out[0].SourceGuid, Created.Out);
}

TEST_F(FunctionLibrary, SubjectsOfAConnectedSourceAndTheEntryThatKeepsThem)
{
	const std::string Address = CameraAddress(6);
	StartCamera(Address);
	const FGuid Guid = CreateConnected(Address);
	const FName SubjectName(*Wide("RED@" + Address));

	// The entry keeps what the last listing found: nothing yet.
	const TArray<FBlueprintLiveLinkSource> Before = Node::GetActiveSources().Out;
	const FBlueprintLiveLinkSource* Entry = FindEntry(Before, Guid);
	ASSERT_NE(Entry, nullptr);
	EXPECT_EQ(Entry->ActiveSubjects.Num(), 0);

	const TCallResult<TArray<FBlueprintLiveLinkSubject>> Subjects = Node::GetSourceSubjects(Guid);
	EXPECT_TRUE(Subjects.bReturn);
	ASSERT_EQ(Subjects.Out.Num(), 1) << SubjectNames(Subjects.Out);
	EXPECT_EQ(Subjects.Out[0].SubjectName, SubjectName);
	EXPECT_TRUE(Subjects.Out[0].bEnabled);
	EXPECT_EQ(Subjects.Out[0].SourceGuid, Guid);

	// The listing refreshed the entry.
	const TArray<FBlueprintLiveLinkSource> Active = Node::GetActiveSources().Out;
	Entry = FindEntry(Active, Guid);
	ASSERT_NE(Entry, nullptr);
	ASSERT_EQ(Entry->ActiveSubjects.Num(), 1);
	EXPECT_EQ(Entry->ActiveSubjects[0].SubjectName, SubjectName);
	EXPECT_EQ(Entry->ActiveSubjects[0].SourceGuid, Guid);

	const TCallResult<TArray<FBlueprintLiveLinkSubject>> All = Node::GetAllSubjects(false, false);
	EXPECT_TRUE(All.bReturn);
	EXPECT_EQ(SubjectNames(All.Out), Narrow(SubjectName.ToString()));
}

TEST_F(FunctionLibrary, DisabledSubjectsFollowTheFlagsPassedToTheClient)
{
	const std::string Address = CameraAddress(7);
	StartCamera(Address);
	const FGuid Guid = CreateConnected(Address);
	const FLiveLinkSubjectKey Key(Guid, FName(*Wide("RED@" + Address)));
	Client->SetSubjectEnabled(Key, false);
	RunFrame();

	struct FCase
	{
		bool bIncludeDisabled;
		const char* Expected;
	};
	const FCase Cases[] = { { false, "" }, { true, "RED@127.0.14.7" } };
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.bIncludeDisabled);
		const TCallResult<TArray<FBlueprintLiveLinkSubject>> All = Node::GetAllSubjects(Case.bIncludeDisabled, false);
		EXPECT_TRUE(All.bReturn);
		EXPECT_EQ(SubjectNames(All.Out), Case.Expected);
		for (const FBlueprintLiveLinkSubject& Subject : All.Out)
		{
			EXPECT_FALSE(Subject.bEnabled);
		}
	}

	// A source's own listing always includes its disabled subjects.
	const TCallResult<TArray<FBlueprintLiveLinkSubject>> Subjects = Node::GetSourceSubjects(Guid);
	ASSERT_EQ(Subjects.Out.Num(), 1);
	EXPECT_FALSE(Subjects.Out[0].bEnabled);
}

TEST_F(FunctionLibrary, SubjectsOfAGuidNoSubjectBelongsToAreAnEmptyList)
{
	const TCallResult<TArray<FBlueprintLiveLinkSubject>> Subjects = Node::GetSourceSubjects(FGuid::NewGuid());
	EXPECT_TRUE(Subjects.bReturn);
	EXPECT_EQ(Subjects.Out.Num(), 0);
}

TEST_F(FunctionLibrary, IsSourceValidAsksTheClient)
{
	const std::string Address = CameraAddress(8);
	StartCamera(Address);
	const FGuid Guid = CreateConnected(Address);
	EXPECT_TRUE(Node::IsSourceValid(Guid));
	EXPECT_FALSE(Node::IsSourceValid(FGuid::NewGuid()));
	EXPECT_FALSE(Node::IsSourceValid(FGuid()));

	ASSERT_TRUE(Node::Remove(Guid));
	RunFrame();
	EXPECT_FALSE(Node::IsSourceValid(Guid));
}

TEST_F(FunctionLibrary, RemoveAsksLiveLinkToRemoveTheSourceAndForgetsItsEntry)
{
	const std::string Address = CameraAddress(9);
	FSimulatedRcp2Camera& Camera = StartCamera(Address);
	const FGuid Kept = Node::Create(Wide(CameraAddress(10))).Out;
	const FGuid Guid = CreateConnected(Address);

	EXPECT_TRUE(Node::Remove(Guid));
	// Live Link shuts the source down in its next frame, and its subject goes with it.
	EXPECT_FALSE(ClientHasSource(Guid));
	ASSERT_TRUE(WaitUntil([this, &Guid] { return !Client->GetSources(true).Contains(Guid); }));
	EXPECT_TRUE(WaitUntil([&Camera] { return Camera.GetDisconnectCount() >= 1; }));
	EXPECT_EQ(Node::GetAllSubjects(true, true).Out.Num(), 0);

	const TArray<FBlueprintLiveLinkSource> Active = Node::GetActiveSources().Out;
	EXPECT_EQ(FindEntry(Active, Guid), nullptr);
	EXPECT_NE(FindEntry(Active, Kept), nullptr);
	EXPECT_TRUE(ClientHasSource(Kept));

	// Known to neither Live Link nor the registry, or no longer: still true.
	EXPECT_TRUE(Node::Remove(Guid));
	EXPECT_TRUE(Node::Remove(FGuid::NewGuid()));
	EXPECT_EQ(Node::GetActiveSources().Out.Num(), 1);
}

TEST_F(FunctionLibrary, AnEntryOutlivesASourceLiveLinkDroppedSomeOtherWay)
{
	const std::string Address = CameraAddress(11);
	StartCamera(Address);
	const FGuid Guid = CreateConnected(Address);
	ASSERT_EQ(Node::GetSourceSubjects(Guid).Out.Num(), 1);

	// The operator removes the source in the Live Link panel.
	Client->RemoveSource(Guid);
	ASSERT_TRUE(WaitUntil([this, &Guid] { return !Client->GetSources(true).Contains(Guid); }));
	EXPECT_FALSE(Node::IsSourceValid(Guid));

	const TArray<FBlueprintLiveLinkSource> Before = Node::GetActiveSources().Out;
	const FBlueprintLiveLinkSource* Entry = FindEntry(Before, Guid);
	ASSERT_NE(Entry, nullptr);
	EXPECT_EQ(Entry->ActiveSubjects.Num(), 1) << "the entry keeps its last listing";

	// A new listing finds nothing and says so in the entry, which stays.
	const TCallResult<TArray<FBlueprintLiveLinkSubject>> Subjects = Node::GetSourceSubjects(Guid);
	EXPECT_TRUE(Subjects.bReturn);
	EXPECT_EQ(Subjects.Out.Num(), 0);
	TArray<FBlueprintLiveLinkSource> Active = Node::GetActiveSources().Out;
	Entry = FindEntry(Active, Guid);
	ASSERT_NE(Entry, nullptr);
	EXPECT_EQ(Entry->ActiveSubjects.Num(), 0);

	// Only the library's own removal forgets it.
	EXPECT_TRUE(Node::Remove(Guid));
	EXPECT_EQ(Node::GetActiveSources().Out.Num(), 0);
}

TEST_F(FunctionLibrary, WithoutAClientOnlyTheRegistryAnswers)
{
	const TCallResult<FGuid> Created = Node::Create(Wide(CameraAddress(12)));
	ASSERT_TRUE(Created.bReturn);
	const FGuid Guid = Created.Out;

	// As when the Live Link module is not loaded.
	Client->UnregisterAsModularFeature();
	ASSERT_EQ(IModularFeatures::Get().GetModularFeatureImplementationCount(ILiveLinkClient::ModularFeatureName), 0);

	const TCallResult<FGuid> Refused = Node::Create(Wide(CameraAddress(13)));
	EXPECT_FALSE(Refused.bReturn);
	EXPECT_EQ(Refused.Out, UntouchedGuid);
	EXPECT_EQ(Client->GetSources(true).Num(), 1);

	const TCallResult<TArray<FBlueprintLiveLinkSubject>> All = Node::GetAllSubjects(true, true);
	EXPECT_FALSE(All.bReturn);
	EXPECT_TRUE(IsUntouched(All.Out));
	const TCallResult<TArray<FBlueprintLiveLinkSubject>> Subjects = Node::GetSourceSubjects(Guid);
	EXPECT_FALSE(Subjects.bReturn);
	EXPECT_TRUE(IsUntouched(Subjects.Out));
	EXPECT_FALSE(Node::IsSourceValid(Guid));
	EXPECT_FALSE(Node::Remove(Guid));
	EXPECT_TRUE(ClientHasSource(Guid));

	const TCallResult<TArray<FBlueprintLiveLinkSource>> Active = Node::GetActiveSources();
	EXPECT_TRUE(Active.bReturn);
	ASSERT_EQ(Active.Out.Num(), 1);
	EXPECT_EQ(Active.Out[0].SourceGuid, Guid);
}

TEST_F(FunctionLibrary, TheClientIsFoundAnewOnEveryCall)
{
	const std::string Address = CameraAddress(14);
	StartCamera(Address);
	const FGuid Guid = CreateConnected(Address);
	ASSERT_TRUE(Node::IsSourceValid(Guid));

	// Another client takes the first one's place: the library asks the new one.
	Client->UnregisterAsModularFeature();
	{
		FLiveLinkClient Other;
		Other.RegisterAsModularFeature();
		EXPECT_FALSE(Node::IsSourceValid(Guid));
		EXPECT_EQ(Node::GetAllSubjects(true, true).Out.Num(), 0);
		const TCallResult<FGuid> Created = Node::Create(Wide(CameraAddress(15)));
		ASSERT_TRUE(Created.bReturn);
		EXPECT_TRUE(Other.GetSources().Contains(Created.Out));
		EXPECT_FALSE(ClientHasSource(Created.Out));
		EXPECT_TRUE(Node::Remove(Created.Out));
	}

	Client->RegisterAsModularFeature();
	EXPECT_TRUE(Node::IsSourceValid(Guid));
	EXPECT_EQ(Node::GetAllSubjects(true, true).Out.Num(), 1);
}
