# The targets behind ./run.sh and ./test.sh, for those who have make. Each command target first
# installs the Debian packages it uses (scripts/install-deps.sh GROUP; idempotent, root or sudo).

.PHONY: run test bench fuzz screenshots win32 native clean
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

win32:
	cmake --preset win32
	cmake --build --preset win32

native:
	cmake --preset native
	cmake --build --preset native

clean:
	rm -rf build
