// Copyright Vantrel. All Rights Reserved.

#pragma once

#include <algorithm>
#include <ifaddrs.h>
#include <string>
#include <vector>

// Tests that need a network of their own (fixed camera ports, names that would go to a resolver, multicast
// groups) run through Tests/Sockets/RunInNetworkNamespace.sh and skip unless they see only the interfaces that
// script makes, so running them by hand never reaches a real network.
namespace IsolatedNetwork
{
	inline bool IsIsolated()
	{
		std::vector<std::string> Names;
		ifaddrs* Interfaces = nullptr;
		if (getifaddrs(&Interfaces) == 0)
		{
			for (const ifaddrs* Interface = Interfaces; Interface != nullptr; Interface = Interface->ifa_next)
			{
				Names.emplace_back(Interface->ifa_name);
			}
			freeifaddrs(Interfaces);
		}
		return !Names.empty() && std::all_of(Names.begin(), Names.end(), [](const std::string& Name) {
			return Name == "lo" || Name == "mcast0" || Name == "mcast1";
		});
	}
}
