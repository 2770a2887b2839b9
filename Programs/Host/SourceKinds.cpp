#include "SourceKinds.h"

#include "HostSourceFactory.h"
#include "ILiveLinkSource.h"

namespace
{
	/** One line per entry of the plug-in, in its order: a kind is added here and in HostSourceFactory. */
	const FHostSourceKind Kinds[] = {
		{ TEXT("Arri CAP LiveLink"), TEXT("arri"), TEXT("A.B.C.D:PORT,PASSWORD"), &HostSourceFactory::CreateArriCapSource },
		{ TEXT("RED RCP1 LiveLink"), TEXT("rcp1"), TEXT("A.B.C.D:PORT,"), &HostSourceFactory::CreateRedRcp1Source },
		{ TEXT("RED RCP2 LiveLink"), TEXT("rcp2"), TEXT("A.B.C.D"), &HostSourceFactory::CreateRedRcpSource },
		{ TEXT("Blackmagic LiveLink"), TEXT("blackmagic"), TEXT("A.B.C.D[:PORT]"), &HostSourceFactory::CreateBlackmagicSource },
		// Its source is not built yet.
		{ TEXT("MIRAX 2 LiveLink"), TEXT("mirax2"), TEXT(""), nullptr },
	};
}

TArrayView<const FHostSourceKind> HostSourceKinds::GetAll()
{
	return TArrayView<const FHostSourceKind>(Kinds);
}

const FHostSourceKind* HostSourceKinds::Find(const FString& InName)
{
	for (const FHostSourceKind& Kind : Kinds)
	{
		if (InName.Equals(Kind.DisplayName, ESearchCase::IgnoreCase) || InName.Equals(Kind.Alias, ESearchCase::IgnoreCase))
		{
			return &Kind;
		}
	}
	return nullptr;
}
