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
            xplanet-images

.PHONY: deps build run test bench format clean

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

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIK_BENCH=ON -DTARVIK_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS)
	@for b in $(BUILD)-bench/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# Formats every C++ file with the repo's .clang-format.
format:
	@command -v clang-format >/dev/null || { $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends clang-format; }
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD)-bench
