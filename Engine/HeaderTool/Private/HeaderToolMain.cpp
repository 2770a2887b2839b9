/*
 * Runs the header tool on the arguments after the program name.
 */
#include "HeaderToolApp.h"

#include <iostream>

int main(int ArgC, char** ArgV)
{
	return VantrelHeaderTool::RunHeaderTool(std::vector<std::string>(ArgV + 1, ArgV + ArgC), std::cerr);
}
