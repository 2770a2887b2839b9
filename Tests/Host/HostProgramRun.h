// Running a built program as a child process: its exit code and both outputs, with a timeout, and text helpers
// for what it printed.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The POSIX environment, handed to each child so that it runs with the test process's own
// variables.
extern char** environ;

namespace HostProgramRun
{
	/** Far beyond what a run takes (a three-second watch, a listing), even under the sanitizers. */
	constexpr std::chrono::seconds ProgramTimeout{60};

	// ExitCode stays -1, with both outputs empty, when the pipes or the spawn fail.
	struct FProgramRun
	{
		int ExitCode = -1;
		bool bTimedOut = false;
		std::string Out;
		std::string Err;
	};

	/** Runs Program with Args, collects both of its outputs, and kills it if it outlives the timeout. */
	inline FProgramRun RunProgram(const char* Program, const std::vector<std::string>& Args, const std::string& Input = std::string())
	{
		FProgramRun Run;
		int OutPipe[2];
		int ErrPipe[2];
		int InPipe[2];
		// O_CLOEXEC keeps these ends out of every child except as the dup2 copies below. Otherwise
		// a child holding a write end would keep the reads from ever reaching end of file.
		if (pipe2(OutPipe, O_CLOEXEC) != 0 || pipe2(ErrPipe, O_CLOEXEC) != 0 || pipe2(InPipe, O_CLOEXEC) != 0)
		{
			ADD_FAILURE() << "pipe2 failed: " << errno;
			return Run;
		}
		// Standard input holds Input and then ends: a program that reads it never waits for the test.
		if (write(InPipe[1], Input.data(), Input.size()) != ssize_t(Input.size()))
		{
			ADD_FAILURE() << "cannot write the program's input: " << errno;
		}
		// With the write end closed, the child reads Input and then end of file.
		close(InPipe[1]);
		posix_spawn_file_actions_t Actions;
		posix_spawn_file_actions_init(&Actions);
		// The dup2 copies carry no close-on-exec flag, so of these pipes only the three standard
		// descriptors survive into the child.
		posix_spawn_file_actions_adddup2(&Actions, InPipe[0], STDIN_FILENO);
		posix_spawn_file_actions_adddup2(&Actions, OutPipe[1], STDOUT_FILENO);
		posix_spawn_file_actions_adddup2(&Actions, ErrPipe[1], STDERR_FILENO);

		// argv[0] is the program's path, followed by Args.
		std::vector<std::string> Argv = { Program };
		Argv.insert(Argv.end(), Args.begin(), Args.end());
		std::vector<char*> ArgPointers;
		for (std::string& Arg : Argv)
		{
			// These point into the strings of Argv, which must outlive the posix_spawn call.
			ArgPointers.push_back(Arg.data());
		}
		ArgPointers.push_back(nullptr);

		pid_t Pid = 0;
		// posix_spawn returns its error number rather than setting errno, which is why that number
		// is reported.
		const int SpawnError = posix_spawn(&Pid, Program, &Actions, nullptr, ArgPointers.data(), environ);
		posix_spawn_file_actions_destroy(&Actions);
		// The parent drops the child's ends. While a write end of Out or Err stayed open here, the
		// read loop would never see end of file.
		close(InPipe[0]);
		close(OutPipe[1]);
		close(ErrPipe[1]);
		if (SpawnError != 0)
		{
			ADD_FAILURE() << "cannot start " << Program << ": " << SpawnError;
			close(OutPipe[0]);
			close(ErrPipe[0]);
			return Run;
		}

		// One deadline covers the whole run, and each poll waits only for the time left.
		const auto Deadline = std::chrono::steady_clock::now() + ProgramTimeout;
		pollfd Fds[2] = { { OutPipe[0], POLLIN, 0 }, { ErrPipe[0], POLLIN, 0 } };
		std::string* Targets[2] = { &Run.Out, &Run.Err };
		int OpenCount = 2;
		// Both pipes are drained together, so a child that fills one pipe never blocks while the
		// other is being waited on.
		while (OpenCount > 0)
		{
			const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
			if (Left.count() <= 0)
			{
				// After SIGKILL the loop ends. The pipes are closed below and waitpid reaps the
				// child.
				Run.bTimedOut = true;
				kill(Pid, SIGKILL);
				break;
			}
			// EINTR just retries. Any other poll error gives up reading, keeping whatever arrived.
			if (poll(Fds, 2, static_cast<int>(Left.count())) < 0 && errno != EINTR)
			{
				break;
			}
			for (int Index = 0; Index < 2; ++Index)
			{
				// POLLHUP also counts, so that a closed pipe is read once more, returns 0 and is
				// retired. poll ignores the negative descriptors of retired pipes.
				if (Fds[Index].fd < 0 || !(Fds[Index].revents & (POLLIN | POLLHUP | POLLERR)))
				{
					continue;
				}
				char Buffer[4096];
				const ssize_t Read = read(Fds[Index].fd, Buffer, sizeof(Buffer));
				if (Read > 0)
				{
					Targets[Index]->append(Buffer, static_cast<size_t>(Read));
				}
				else if (Read == 0 || errno != EINTR)
				{
					// Reached on end of file, or on a read error other than EINTR.
					close(Fds[Index].fd);
					Fds[Index].fd = -1;
					--OpenCount;
				}
			}
		}
		for (const pollfd& Fd : Fds)
		{
			if (Fd.fd >= 0)
			{
				close(Fd.fd);
			}
		}
		int Status = 0;
		waitpid(Pid, &Status, 0);
		// A child ended by a signal reports 128 plus the signal's number, as shells do. A
		// timeout's SIGKILL gives 137.
		Run.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
		return Run;
	}

	/** Runs the built host. */
	inline FProgramRun RunHost(const std::vector<std::string>& Args)
	{
		// The host's path comes from a macro defined outside this header. The host gets no input,
		// so standard input is empty.
		return RunProgram(VANTREL_LIVELINK_PROGRAM, Args);
	}

	/** The built vantrel-simcam, running until it is destroyed. */
	class FSimCamProcess
	{
	public:
		// Blocks until the simulated camera prints its first line, or until the deadline passes.
		// Port stays 0 when either fails.
		explicit FSimCamProcess(const std::vector<std::string>& Args)
		{
			int OutPipe[2];
			if (pipe2(OutPipe, O_CLOEXEC) != 0)
			{
				ADD_FAILURE() << "pipe2 failed: " << errno;
				return;
			}
			posix_spawn_file_actions_t Actions;
			posix_spawn_file_actions_init(&Actions);
			posix_spawn_file_actions_adddup2(&Actions, OutPipe[1], STDOUT_FILENO);
			// The camera's standard error is discarded, so its chatter never reaches the test
			// output.
			posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
			std::vector<std::string> Argv = { VANTREL_SIMCAM_PROGRAM };
			Argv.insert(Argv.end(), Args.begin(), Args.end());
			std::vector<char*> ArgPointers;
			for (std::string& Arg : Argv)
			{
				ArgPointers.push_back(Arg.data());
			}
			ArgPointers.push_back(nullptr);
			const int SpawnError = posix_spawn(&Pid, VANTREL_SIMCAM_PROGRAM, &Actions, nullptr, ArgPointers.data(), environ);
			posix_spawn_file_actions_destroy(&Actions);
			close(OutPipe[1]);
			if (SpawnError != 0)
			{
				ADD_FAILURE() << "cannot start " << VANTREL_SIMCAM_PROGRAM << ": " << SpawnError;
				Pid = 0;
				close(OutPipe[0]);
				return;
			}
			// "listening ADDRESS:PORT" once the camera is ready ("sending ADDRESS:PORT" for a sender).
			std::string Line;
			const auto Deadline = std::chrono::steady_clock::now() + ProgramTimeout;
			// Reads until a whole line arrives. Polls of 100 ms keep the deadline checked even
			// while the camera is silent.
			while (Line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < Deadline)
			{
				pollfd Fd = { OutPipe[0], POLLIN, 0 };
				if (poll(&Fd, 1, 100) <= 0)
				{
					continue;
				}
				char Buffer[256];
				const ssize_t Read = read(OutPipe[0], Buffer, sizeof(Buffer));
				if (Read <= 0)
				{
					// The camera closed its standard output or exited before finishing the line.
					break;
				}
				Line.append(Buffer, static_cast<size_t>(Read));
			}
			// Only the first line is read. Anything the camera writes later goes to a pipe with no
			// reader.
			close(OutPipe[0]);
			const size_t Blank = Line.find(' ');
			const size_t Colon = Line.find(':');
			if ((Line.rfind("listening ", 0) == 0 || Line.rfind("sending ", 0) == 0) && Colon != std::string::npos && Blank < Colon)
			{
				Address = Line.substr(Blank + 1, Colon - Blank - 1);
				Port = std::atoi(Line.c_str() + Colon + 1);
			}
		}

		~FSimCamProcess()
		{
			// Pid is 0 when the spawn failed. Otherwise the camera is asked to stop and then
			// reaped, so no zombie outlives the test.
			if (Pid > 0)
			{
				kill(Pid, SIGTERM);
				int Status = 0;
				waitpid(Pid, &Status, 0);
			}
		}

		std::string Address;
		/** 0 when the camera did not come up. */
		int Port = 0;

	private:
		pid_t Pid = 0;
	};

	/** A UDP port of Address (a loopback address) that nothing holds right now; 0 when none could be had. */
	inline int PickFreeUdpPort(const char* Address)
	{
		// Local's port is zero, so bind lets the kernel pick a free port, and getsockname reads it
		// back. The socket is closed before returning, so the port is only free at the moment it
		// was picked.
		const int Descriptor = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
		sockaddr_in Local = {};
		Local.sin_family = AF_INET;
		socklen_t Length = sizeof(Local);
		int Port = 0;
		if (Descriptor >= 0 && inet_pton(AF_INET, Address, &Local.sin_addr) == 1
			&& bind(Descriptor, reinterpret_cast<const sockaddr*>(&Local), sizeof(Local)) == 0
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

	// Splits on '\n'. A trailing newline adds no empty last line and empty text gives no lines,
	// while "a\n\nb" gives "a", "", "b".
	inline std::vector<std::string> Lines(const std::string& Text)
	{
		std::vector<std::string> Result;
		size_t Start = 0;
		while (Start < Text.size())
		{
			const size_t End = Text.find('\n', Start);
			Result.push_back(Text.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
			Start = End == std::string::npos ? Text.size() : End + 1;
		}
		return Result;
	}

	// True when Part occurs anywhere in Text; an empty Part always matches.
	inline bool Has(const std::string& Text, const std::string& Part)
	{
		return Text.find(Part) != std::string::npos;
	}

}
