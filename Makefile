# make run   installs what is missing, builds the two programs (nothing else), and starts kestrane beside the sample data set
# make run-batch  the same for kestrane_batch in a folder of its own (type kestrel_ridge.lst at its first prompt)
# make test  installs what is missing, builds, and runs the whole test suite twice:
#            once as built for use, once under the address and undefined-behaviour sanitizers
#            (there a sanitizer report ends a program with status 86, which no program path uses)
# build/ has one configuration for all of them, so make test reuses what make run built and the
# other way round; the sanitizer build lives apart in build-asan/.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
DEPS = build-essential cmake ninja-build pkg-config libgtest-dev libbenchmark-dev \
       libplplot-dev plplot-driver-cairo plplot-driver-xwin xvfb xauth libxtst6 ghostscript
# make deps waits this many seconds for the package manager's lock while
# another apt or dpkg holds it (a fresh machine's first daily update does, for
# a while after it starts), then gives up.
LOCK_WAIT ?= 300
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRANE_WERROR=ON

.PHONY: deps build run run-batch test test-plain test-asan clean

deps:
	@missing=""; for p in $(DEPS); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  log=$$(mktemp); trap 'rm -f "$$log"' EXIT; \
	  apt_get() { \
	    start=$$(date +%s); told=""; \
	    until LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get "$$@" >"$$log" 2>&1; do \
	      if ! grep -q 'Could not get lock' "$$log"; then cat "$$log"; return 1; fi; \
	      if [ $$(($$(date +%s) - start)) -ge $(LOCK_WAIT) ]; then \
	        cat "$$log"; echo "The package manager's lock is still held after $(LOCK_WAIT) s: make deps stops."; \
	        return 1; \
	      fi; \
	      if [ -z "$$told" ]; then \
	        grep -m 1 'Could not get lock' "$$log"; \
	        echo "Waiting up to $(LOCK_WAIT) s for the package manager's lock..."; told=1; \
	      fi; \
	      sleep 1; \
	    done; \
	    cat "$$log"; \
	  }; \
	  apt_get update -qq && apt_get install -y -qq $$missing; \
	fi

# The two programs only.
build: deps
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target kestrane kestrane_batch

run: build
	mkdir -p run
	cp -n sample/* run/ 2>/dev/null || true
	cd run && ../$(BUILD)/kestrane

run-batch: build
	mkdir -p run-batch
	cp -n sample/* run-batch/ 2>/dev/null || true
	cd run-batch && ../$(BUILD)/kestrane_batch

test: test-plain test-asan

test-plain: deps
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTRANE_SANITIZE=ON -DKESTRANE_WERROR=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=abort_on_error=0:halt_on_error=1:detect_leaks=1:exitcode=86 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=86 ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) run run-batch
