import "./styles/tokens.css";
import "./styles/base.css";
import { mount } from "svelte";
import App from "./App.svelte";
import { reportReadiness } from "./boot/readiness";
import { invoke, onEvent } from "./bridge/client";

window.tikraBridge = { invoke, onEvent };
mount(App, { target: document.getElementById("app")! });
reportReadiness();
