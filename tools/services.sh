# Local services for the tests (sourced by test.sh). Each is started on 127.0.0.1 only and stopped
# again by services_stop. Later work adds its services here.
services_start() { :; }
services_stop() { :; }
