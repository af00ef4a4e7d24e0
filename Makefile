# Tarvik contest suite: set-up, build, run and test on Debian 12.
BUILD    ?= build
JOBS     ?= $(shell nproc)
SUDO     := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Debian packages the suite needs to build, run and test.
PACKAGES := cmake ninja-build g++ ccache pkg-config \
            qt6-base-dev qt6-serialport-dev qt6-multimedia-dev qt6-speech-dev \
            qt6-declarative-dev qt6-speech-flite-plugin libxkbcommon-dev \
            libsqlite3-dev sqlite3 libgtest-dev libgmock-dev libbenchmark-dev \
            libplist-utils hamradio-files socat libhamlib-utils libmariadb-dev \
            mariadb-server mariadb-client fonts-liberation2 \
            xplanet-images dbus-daemon at-spi2-core nftables iproute2 \
            fldigi xvfb xdotool x11-utils openbox libfftw3-dev \
            libcurl4-openssl-dev libssl-dev ca-certificates curl nginx tinyproxy openssl bindfs valgrind strace

.PHONY: deps build run test bench format clean sanitize lan-seeds

deps:
	@missing=$$(dpkg-query -W -f='$${db:Status-Status} $${Package}\n' $(PACKAGES) 2>/dev/null \
	    | awk '$$1=="installed"{print $$2}' | sort > .deps-have; \
	    for p in $(PACKAGES); do grep -qx "$$p" .deps-have || echo $$p; done); \
	rm -f .deps-have; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/tarvik

# After the run: which tests skipped and why, across every test program. Under CI (the
# variable CI set) a test whose real peer is missing fails instead of skipping.
test: build
	@rm -rf $(BUILD)/Testing/skipped
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS); status=$$?; \
	  cmake -DDIR=$(abspath $(BUILD))/Testing/skipped -P $(CURDIR)/cmake/SkippedTests.cmake; exit $$status

# The seeded LAN convergence test with many more seeds, in JOBS runs side by side:
# make lan-seeds SEEDS=20000 [FIRST=10001]
SEEDS ?= 10000
lan-seeds: build
	cd $(BUILD) && seq 0 $$(($(JOBS) - 1)) | xargs -P $(JOBS) -I{} sh -c \
	  'QT_QPA_PLATFORM=offscreen LAN_FIRST=$$(({} * $(SEEDS) / $(JOBS) + $(or $(FIRST),1))) LAN_SEEDS=$$(($(SEEDS) / $(JOBS))) \
	   ./tests/test_lan --gtest_brief=1 --gtest_filter=RandomConvergence.*'

# Every benchmark runs, also after one that failed; then the failed ones are named.
bench: deps
	cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIK_BENCH=ON -DTARVIK_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS)
	@failed=; for b in $(BUILD)-bench/bench/bench_*; do [ -x "$$b" ] || continue; \
	  "$$b" || failed="$$failed $$(basename $$b)"; done; \
	if [ -n "$$failed" ]; then echo "Benchmarks that failed:$$failed" >&2; exit 1; fi

# A clang build with AddressSanitizer and UndefinedBehaviorSanitizer in its own folder; runs
# every test with leak detection (the LAN's seeded convergence test with fewer seeds: a seed
# takes some five times as long there). Not part of `make test`. intercept_tls_get_addr=0: clang
# 14's runtime takes a thread-local block that malloc placed 16 bytes past a page for one with an
# old glibc header and reads a range from the bytes before it, which the leak check's scan then
# faults on ("Tracer caught signal 11"); this glibc's blocks are heap chunks the scan reaches anyway.
SANITIZE_LAN_SEEDS ?= 200
sanitize:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) clang libclang-rt-14-dev llvm"
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DTARVIK_TEST_TIMEOUT=3600
	ASAN_OPTIONS=detect_leaks=0 cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && QT_QPA_PLATFORM=offscreen LAN_SEEDS=$(SANITIZE_LAN_SEEDS) \
	  ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:intercept_tls_get_addr=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# Formats every C++ file with the repo's .clang-format.
format:
	@command -v clang-format >/dev/null || { $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends clang-format; }
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan
