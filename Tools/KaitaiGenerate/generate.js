#!/usr/bin/env node
// Generates the CAP message parser (C++/STL, C++11 style) from its Kaitai Struct description.
//
//   node generate.js [output-folder]
//
// Reads Source/VantrelLiveLink/Private/CapParser/cap_message.ksy and writes cap_message.h and
// cap_message.cpp next to it, or into output-folder when one is given (check.sh uses that to
// compare a fresh generation with the committed files).
"use strict";

const fs = require("fs");
const path = require("path");
const Module = require("module");
const yaml = require("js-yaml");

const RepoRoot = path.resolve(__dirname, "..", "..");
const KsyPath = path.join(RepoRoot, "Source", "VantrelLiveLink", "Private", "CapParser", "cap_message.ksy");
const ExpectedCompilerVersion = "0.11.0";

// The compiler's JavaScript API has no option for the C++ standard: its compile() always builds
// the C++98 runtime configuration (raw owning pointers, include guards). The desktop compiler's
// "--cpp-standard 11" switches four settings of that configuration; we load the compiler with the
// same four switched, so the generated classes own their children through std::unique_ptr and
// release them on every exit path, including a constructor that throws halfway.
const Cpp98Config =
  "new $c_Lio_kaitai_struct_CppRuntimeConfig($m_sci_Nil$(), false, false, false, " +
  "$m_Lio_kaitai_struct_CppRuntimeConfig$RawPointers$())";
// namespace, usePragmaOnce, stdStringFrontBack, useListInitializers, pointers
const Cpp11Config =
  "new $c_Lio_kaitai_struct_CppRuntimeConfig($m_sci_Nil$(), true, true, true, " +
  "$m_Lio_kaitai_struct_CppRuntimeConfig$UniqueAndRawPointers$())";
// stdMoveWrap() wraps every element appended to a repeated field in std::move, also when the element
// is a std::unique_ptr just constructed: a move of a temporary, which only prevents copy elision and
// which clang reports under the engine's warnings (-Wpessimizing-move, an error there). We load the
// compiler with that one case left unwrapped; named values are still moved.
const MoveWrapEntry = "prototype.stdMoveWrap__T__T = (function(expr) {";
const MoveWrapAlways = "return ((\"std::move(\" + expr) + \")\")";
const MoveWrapNamedOnly =
  "return (/^std::unique_ptr<.*>\\(new /.test(expr) ? expr : ((\"std::move(\" + expr) + \")\"))";
const CompileEntry =
  "compile__T__sjs_js_Object__Lio_kaitai_struct_JavaScriptImporter__Z__sjs_js_Promise = " +
  "(function(langStr, yaml, importer, debug) {";

function fail(message) {
  console.error(`generate.js: error: ${message}`);
  process.exit(1);
}

function loadCpp11Compiler() {
  const compilerPath = require.resolve("kaitai-struct-compiler");
  const source = fs.readFileSync(compilerPath, "utf8");

  // Switch the configuration only where compile() builds it; fail loudly if the compiler changed shape.
  const entry = source.indexOf(CompileEntry);
  if (entry < 0) {
    fail("kaitai-struct-compiler: compile() entry point not found; was the package upgraded?");
  }
  const config = source.indexOf(Cpp98Config, entry);
  if (config < 0 || config - entry > 1000) {
    fail("kaitai-struct-compiler: compile() does not build the expected C++ runtime configuration");
  }
  let patched = source.slice(0, config) + Cpp11Config + source.slice(config + Cpp98Config.length);

  const moveWrap = patched.indexOf(MoveWrapEntry);
  const moveWrapReturn = moveWrap < 0 ? -1 : patched.indexOf(MoveWrapAlways, moveWrap);
  if (moveWrapReturn < 0 || moveWrapReturn - moveWrap > 600) {
    fail("kaitai-struct-compiler: stdMoveWrap() does not have the expected shape");
  }
  patched = patched.slice(0, moveWrapReturn) + MoveWrapNamedOnly + patched.slice(moveWrapReturn + MoveWrapAlways.length);

  const compilerModule = new Module(compilerPath, module);
  compilerModule.filename = compilerPath;
  compilerModule.paths = Module._nodeModulePaths(path.dirname(compilerPath));
  compilerModule._compile(patched, compilerPath);
  const compiler = compilerModule.exports;
  if (compiler.version !== ExpectedCompilerVersion) {
    fail(`kaitai-struct-compiler ${compiler.version} found, ${ExpectedCompilerVersion} expected`);
  }
  return compiler;
}

async function main() {
  const outputFolder = path.resolve(process.argv[2] || path.dirname(KsyPath));
  const ksy = yaml.load(fs.readFileSync(KsyPath, "utf8"));
  const compiler = loadCpp11Compiler();

  let files;
  try {
    files = await compiler.compile("cpp_stl", ksy, null, false);
  } catch (error) {
    fail(`${path.relative(RepoRoot, KsyPath)}: ${error && error.toString ? error.toString() : error}`);
  }

  fs.mkdirSync(outputFolder, { recursive: true });
  for (const name of Object.keys(files).sort()) {
    fs.writeFileSync(path.join(outputFolder, name), files[name]);
    console.log(`generated ${path.relative(RepoRoot, path.join(outputFolder, name)) || name}`);
  }
}

main().catch((error) => fail(error && error.stack ? error.stack : String(error)));
