# The targets behind ./run.sh and ./test.sh, for those who have make. Each command target first
# installs the Debian packages it uses (scripts/install-deps.sh GROUP; idempotent, root or sudo).

.PHONY: run test bench fuzz screenshots try release kit win32 native clean quiet-win32
SUB = $(MAKE) --no-print-directory

# Vnt.exe's main job under Wine: the first run's Vnt.ini and the saved shortcut.
run:
	bash scripts/install-deps.sh run
	$(SUB) win32
	python3 scripts/demo.py build/win32

# Every test: the unit tests, the end-to-end tests under Wine, the reproducible build.
test:
	bash scripts/install-deps.sh test
	$(SUB) win32 native
	ctest --preset native
	ctest --preset win32

bench:
	bash scripts/install-deps.sh bench
	$(SUB) win32
	python3 bench/run.py build/win32

fuzz:
	bash scripts/install-deps.sh fuzz
	bash fuzz/run.sh

# The README's pictures (docs/*.png), taken under Xvfb.
screenshots:
	bash scripts/install-deps.sh screenshots
	$(SUB) win32
	python3 scripts/screenshot.py build/win32

# What players get from INI=path: the real Vnt.exe runs it under Wine in a throw-away prefix of
# the build tree, against a stand-in install folder (INSTALL_DIR='C:\...' names another) under
# an ANSI code page (CODE_PAGE, 1252 by default); see ./try.sh, which this calls. Through make,
# a try that ends with 1 (a box or a refused finding) or 2 (the try could not run) ends make
# with its own code 2 and a "make: ***" line: ./try.sh INI keeps the try's code.
try:
	@test -n "$$INI" || { echo "make try: name the settings file: make try INI=Vnt.ini" >&2; exit 2; }
	@sh try.sh "$$INI"

# The build of Vnt.exe, silent unless it fails (the try and the release print their own tables).
quiet-win32:
	@out=$$( { cmake --preset win32 && cmake --build --preset win32; } 2>&1 ) || \
	  { printf '%s\n' "$$out" >&2; exit 2; }

# The values reach the scripts through the environment, so that no character of a Windows path
# is read by the shell.
option = $(if $($(1)),$(2) "$$$(1)")
try_options = $(call option,INSTALL_DIR,--install-dir) $(call option,CODE_PAGE,--code-page)

# The zip a community publishes: dist/Vantrel-VERSION/ and dist/Vantrel-VERSION.zip with Vnt.exe
# and, given INI=path, that Vnt.ini, which is tried first as make try does, and beside them
# dist/Vantrel-VERSION.SHA256SUMS. NAME=nordwind names the release Vantrel-VERSION-nordwind. A
# box or a refused finding refuses the file; so does advice unless ALLOW_WARNINGS=1.
# SIGN_CERT=chain.pem SIGN_KEY=key.pem, or SIGN_PKCS12=bundle.p12, sign Vnt.exe (a password from
# SIGN_PASSWORD_FILE or the environment variable SIGN_PASSWORD); SIGN_TIMESTAMP_URL adds a time
# stamp; DIST=folder writes elsewhere.
DIST ?= dist
export DIST
sign_options = $(call option,SIGN_CERT,--sign-cert) $(call option,SIGN_KEY,--sign-key) \
  $(call option,SIGN_PKCS12,--sign-pkcs12) $(call option,SIGN_PASSWORD_FILE,--password-file) \
  $(call option,SIGN_TIMESTAMP_URL,--timestamp-url)
# NAME counts only from make's command line: some systems set NAME in the environment (WSL, to
# the machine's name).
release_options = $(call option,INI,--ini) $(try_options) \
  $(if $(filter command line,$(origin NAME)),$(call option,NAME,--name)) \
  $(sign_options) $(if $(filter-out 0,$(ALLOW_WARNINGS)),--allow-warnings)
release_script = python3 scripts/release.py --exe build/win32/Vnt.exe --build build/win32 \
  --dist "$$DIST"
release:
	@bash scripts/install-deps.sh release
	@$(SUB) quiet-win32
	@$(release_script) $(strip $(release_options))

# The admin's kit: dist/Vantrel-VERSION-kit.zip (and its folder) with Vnt.exe, VntTry.exe, the
# default Vnt.ini and a short text, and beside them dist/Vantrel-VERSION-kit.SHA256SUMS; signed
# and written elsewhere as the release is.
kit:
	@bash scripts/install-deps.sh release
	@$(SUB) quiet-win32
	@$(release_script) --kit $(strip $(sign_options))

win32:
	cmake --preset win32
	cmake --build --preset win32

native:
	cmake --preset native
	cmake --build --preset native

clean:
	rm -rf build
