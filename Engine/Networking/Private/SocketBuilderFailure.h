// The socket builders' common failure path.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "SocketSubsystem.h"

class FSocket;

namespace UE::Networking::Private
{
	/** Reports a build step that failed: logs the step and the reason, and destroys the partly built socket. */
	class FSocketBuildFailure
	{
	public:
		FSocketBuildFailure(const TCHAR* InBuilderName, const FString& InDescription, ISocketSubsystem& InSocketSubsystem, FSocket* InSocket)
			: BuilderName(InBuilderName)
			, Description(InDescription)
			, SocketSubsystem(InSocketSubsystem)
			, Socket(InSocket)
		{
		}

		/** Call straight after the failed step: the reason is the calling thread's last socket error. Returns nullptr. */
		FSocket* Report(const TCHAR* Step)
		{
			return Report(Step, [] { return FString(); });
		}

		/** As Report(Step), with Detail() (for example the address) appended to the step; Detail runs after the error is read. */
		template <typename DetailFuncType>
		FSocket* Report(const TCHAR* Step, DetailFuncType&& Detail)
		{
			const ESocketErrors Error = SocketSubsystem.GetLastErrorCode();
			const FString StepDetail = Detail();
			UE_LOG(LogSockets, Warning, TEXT("%s: could not %s%s%s for socket %s (%s)"),
				BuilderName, Step, StepDetail.IsEmpty() ? TEXT("") : TEXT(" "), *StepDetail, *Description,
				SocketSubsystem.GetSocketError(Error));
			SocketSubsystem.DestroySocket(Socket);
			return nullptr;
		}

	private:
		const TCHAR* BuilderName;
		const FString& Description;
		ISocketSubsystem& SocketSubsystem;
		FSocket* Socket;
	};
}
