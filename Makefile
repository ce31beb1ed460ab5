# The targets behind ./run.sh and ./test.sh, for those who have make. Each command target first
# installs the Debian packages it uses (scripts/install-deps.sh GROUP; idempotent, root or sudo).

.PHONY: run test bench fuzz screenshots release win32 native clean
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

# The zip a community publishes: dist/Vantrel-VERSION/ and dist/Vantrel-VERSION.zip with Vnt.exe,
# SHA256SUMS and, given INI=path, that Vnt.ini. SIGN_CERT=chain.pem SIGN_KEY=key.pem, or
# SIGN_PKCS12=bundle.p12, sign Vnt.exe (a password from SIGN_PASSWORD_FILE or the environment
# variable SIGN_PASSWORD); SIGN_TIMESTAMP_URL adds a time stamp; DIST=folder writes elsewhere.
DIST ?= dist
option = $(if $($(1)),$(2) "$($(1))")
release_options = $(call option,INI,--ini) $(call option,SIGN_CERT,--sign-cert) \
  $(call option,SIGN_KEY,--sign-key) $(call option,SIGN_PKCS12,--sign-pkcs12) \
  $(call option,SIGN_PASSWORD_FILE,--password-file) \
  $(call option,SIGN_TIMESTAMP_URL,--timestamp-url)
release:
	bash scripts/install-deps.sh release
	$(SUB) win32
	python3 scripts/release.py --exe build/win32/Vnt.exe --dist "$(DIST)" $(strip $(release_options))

win32:
	cmake --preset win32
	cmake --build --preset win32

native:
	cmake --preset native
	cmake --build --preset native

clean:
	rm -rf build
